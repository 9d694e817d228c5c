#include "quendal/ui/WindowPlacement.h"

#include "quendal/app/PreferencesReader.h"
#include "quendal/app/cQZpreferencesManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <string>

namespace quendal::ui {

namespace {

std::string key(std::string_view name)
{
    return std::string(name);
}

int storedInteger(const PreferencesReader& preferences, std::string_view name)
{
    return static_cast<int>(preferences.integerValue(key(name)));
}

} // namespace

QRect mainScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QPoint insetPosition(const QRect& available, DefaultCorner corner, int outerWidth)
{
    const int top = available.top() + kScreenInset;
    if (corner == DefaultCorner::topLeft) {
        return {available.left() + kScreenInset, top};
    }
    return {available.left() + available.width() - outerWidth - kScreenInset, top};
}

std::optional<QPoint> storedPosition(const PreferencesReader& preferences, const WindowPositionKeys& keys)
{
    if (!preferences.hasKey(key(keys.left)) || !preferences.hasKey(key(keys.top))) {
        return std::nullopt;
    }
    return QPoint(storedInteger(preferences, keys.left), storedInteger(preferences, keys.top));
}

std::optional<QRect> storedBounds(const PreferencesReader& preferences, const WindowBoundsKeys& keys)
{
    for (const std::string_view name : {keys.left, keys.top, keys.width, keys.height}) {
        if (!preferences.hasKey(key(name))) {
            return std::nullopt;
        }
    }
    return QRect(storedInteger(preferences, keys.left), storedInteger(preferences, keys.top),
                 storedInteger(preferences, keys.width), storedInteger(preferences, keys.height));
}

bool isOnAScreen(const QRect& outer)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->availableGeometry().intersects(outer)) {
            return true;
        }
    }
    return false;
}

bool placeWindow(QWidget& window, const PreferencesReader& preferences, const WindowPositionKeys& keys,
                 DefaultCorner corner)
{
    const QSize outer = window.frameGeometry().size();
    if (const std::optional<QPoint> stored = storedPosition(preferences, keys);
        stored && isOnAScreen(QRect(*stored, outer))) {
        window.move(*stored);
        return true;
    }
    window.move(insetPosition(mainScreenArea(), corner, outer.width()));
    return false;
}

bool placeWindow(QWidget& window, const PreferencesReader& preferences, const WindowBoundsKeys& keys)
{
    if (const std::optional<QRect> stored = storedBounds(preferences, keys); stored && isOnAScreen(*stored)) {
        window.resize(stored->size());
        window.move(stored->topLeft());
        return true;
    }
    window.move(insetPosition(mainScreenArea(), DefaultCorner::topRight, window.frameGeometry().width()));
    return false;
}

void placeAgainInCorner(QWidget& window, DefaultCorner corner)
{
    const QPoint placed = insetPosition(mainScreenArea(), corner, window.frameGeometry().width());
    if (window.pos() != placed) {
        window.move(placed);
    }
}

void storePosition(const QWidget& window, cQZpreferencesManager& preferences, const WindowPositionKeys& keys)
{
    preferences.integerValue(key(keys.left), window.pos().x());
    preferences.integerValue(key(keys.top), window.pos().y());
}

void storeBounds(const QWidget& window, cQZpreferencesManager& preferences, const WindowBoundsKeys& keys)
{
    preferences.integerValue(key(keys.left), window.pos().x());
    preferences.integerValue(key(keys.top), window.pos().y());
    preferences.integerValue(key(keys.width), window.width());
    preferences.integerValue(key(keys.height), window.height());
}

} // namespace quendal::ui
