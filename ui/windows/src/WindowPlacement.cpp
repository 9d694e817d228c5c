#include "quendal/ui/WindowPlacement.h"

#include "quendal/app/PreferencesReader.h"
#include "quendal/app/cQZpreferencesManager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#ifdef QUENDAL_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace quendal::ui {

namespace {

std::string key(std::string_view name)
{
    return std::string(name);
}

int storedCoordinate(const PreferencesReader& preferences, std::string_view name)
{
    return static_cast<int>(std::clamp<std::int64_t>(preferences.integerValue(key(name)), -kFarthestCoordinate,
                                                     kFarthestCoordinate));
}

int storedLength(const PreferencesReader& preferences, std::string_view name)
{
    return static_cast<int>(std::clamp<std::int64_t>(preferences.integerValue(key(name)), 0, kFarthestCoordinate));
}

// The start of a span of `length` moved, as little as needed, so that at least `reach` of it
// (or all of it, when shorter) lies within [first, first + room), and its own start is not
// before `first` when `startInside` (a window's top, where its title bar is).
int keptWithin(int start, int length, int first, int room, bool startInside)
{
    const int visible = std::min(length, kReachablePart);
    const int lowest = startInside ? first : first - (length - visible);
    return std::max(lowest, std::min(start, first + room - visible));
}

std::int64_t overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : std::int64_t{common.width()} * common.height();
}

// Within the window's own limits and the area's size.
QSize fittedSize(const QWidget& window, QSize stored, const QRect& area)
{
    const int width = std::min(std::max(std::min(stored.width(), area.width()), window.minimumWidth()),
                               window.maximumWidth());
    const int height = std::min(std::max(std::min(stored.height(), area.height()), window.minimumHeight()),
                                window.maximumHeight());
    return {width, height};
}

// The area a window stored at `outer` mostly stands on.
std::optional<QRect> mostOverlapped(const QRect& outer, const QList<QRect>& areas)
{
    std::optional<QRect> best;
    std::int64_t bestOverlap = 0;
    for (const QRect& area : areas) {
        const std::int64_t common = overlap(outer, area);
        if (common > bestOverlap) {
            bestOverlap = common;
            best = area;
        }
    }
    return best;
}

#ifdef QUENDAL_HAVE_XCB
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Where the window manager's frame stands (the window's ancestor just below the root) and
// where the content stands inside it, as the X server has them; nothing until a frame
// holds the window and is on the screen.
struct FrameReading {
    QPoint frame;
    QPoint contentInFrame;
    friend bool operator==(const FrameReading&, const FrameReading&) = default;
};

std::optional<FrameReading> readFrameOnX11(const QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || window.windowHandle() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    const auto own = static_cast<xcb_window_t>(window.winId());
    xcb_window_t current = own;
    // Frames nest a few levels deep at most; the limit only guards against a broken tree.
    for (int level = 0; level < 16; ++level) {
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr), &std::free);
        if (!tree || tree->parent == XCB_NONE) {
            return std::nullopt;
        }
        if (tree->parent != tree->root) {
            current = tree->parent;
            continue;
        }
        if (current == own) {
            return std::nullopt;
        }
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, current), nullptr),
            &std::free);
        const XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, current), nullptr), &std::free);
        const XcbReply<xcb_translate_coordinates_reply_t> inside(
            xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, own, current, 0, 0),
                                            nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !inside) {
            return std::nullopt;
        }
        const qreal ratio = window.devicePixelRatioF();
        return FrameReading{QPoint(qRound(geometry->x / ratio), qRound(geometry->y / ratio)),
                            QPoint(qRound(inside->dst_x / ratio), qRound(inside->dst_y / ratio))};
    }
    return std::nullopt;
}
#endif

// A window placed before it is shown is placed with its frame unknown. On X11 Qt then asks
// the window manager to put the content at the point, and the manager adds the frame above
// and left of it; stored by its frame's position, the window would climb a title bar's
// height every run. Once the manager has framed the window, this moves it by the difference,
// so that the frame stands at the point. It looks a few times a second for up to two
// seconds after the window is shown, and acts once.
class FrameCorrection final : public QObject {
public:
    FrameCorrection(QWidget& window, QPoint framePosition)
        : QObject(&window), window_(window), framePosition_(framePosition)
    {
        timer_.setInterval(kIntervalMs);
        connect(&timer_, &QTimer::timeout, this, &FrameCorrection::look);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show && !timer_.isActive()) {
            looks_ = 0;
            timer_.start();
        }
        return false;
    }

private:
    static constexpr int kIntervalMs = 20;
    static constexpr int kMostLooks = 100;

    void look()
    {
#ifdef QUENDAL_HAVE_XCB
        // The window manager may still be placing the frame: it counts once two looks agree.
        const std::optional<FrameReading> reading = readFrameOnX11(window_);
        const bool settled = reading && reading == lastReading_;
        lastReading_ = reading;
        if (!settled && ++looks_ < kMostLooks) {
            return;
        }
        timer_.stop();
        window_.removeEventFilter(this);
        deleteLater();
        if (settled && reading->frame != framePosition_) {
            window_.setGeometry(QRect(framePosition_ + reading->contentInFrame, window_.size()));
        }
#else
        timer_.stop();
#endif
    }

    QWidget& window_;
    QPoint framePosition_;
    QTimer timer_;
    int looks_ = 0;
#ifdef QUENDAL_HAVE_XCB
    std::optional<FrameReading> lastReading_;
#endif
};

// Places a window's frame at a point: see FrameCorrection.
void placeFrame(QWidget& window, QPoint framePosition)
{
    window.move(framePosition);
    if (window.isWindow() && !window.isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        new FrameCorrection(window, framePosition);
    }
}

} // namespace


QRect mainScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        areas.append(primary->availableGeometry());
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            areas.append(screen->availableGeometry());
        }
    }
    return areas;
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
    // Both are asked, so that the store learns of each one it cannot read.
    const bool hasLeft = preferences.hasKey(key(keys.left));
    const bool hasTop = preferences.hasKey(key(keys.top));
    if (!hasLeft || !hasTop) {
        return std::nullopt;
    }
    return QPoint(storedCoordinate(preferences, keys.left), storedCoordinate(preferences, keys.top));
}

std::optional<QRect> storedBounds(const PreferencesReader& preferences, const WindowBoundsKeys& keys)
{
    bool hasAll = true;
    for (const std::string_view name : {keys.left, keys.top, keys.width, keys.height}) {
        hasAll = preferences.hasKey(key(name)) && hasAll;
    }
    if (!hasAll) {
        return std::nullopt;
    }
    return QRect(storedCoordinate(preferences, keys.left), storedCoordinate(preferences, keys.top),
                 storedLength(preferences, keys.width), storedLength(preferences, keys.height));
}

std::optional<QPoint> positionOnAreas(const QRect& outer, const QList<QRect>& areas)
{
    const std::optional<QRect> area = mostOverlapped(outer, areas);
    if (!area) {
        return std::nullopt;
    }
    return QPoint(keptWithin(outer.left(), outer.width(), area->left(), area->width(), false),
                  keptWithin(outer.top(), outer.height(), area->top(), area->height(), true));
}

bool placeWindow(QWidget& window, const PreferencesReader& preferences, const WindowPositionKeys& keys,
                 DefaultCorner corner)
{
    const QSize outer = window.frameGeometry().size();
    if (const std::optional<QPoint> stored = storedPosition(preferences, keys)) {
        if (const std::optional<QPoint> onScreen = positionOnAreas(QRect(*stored, outer), screenAreas())) {
            placeFrame(window, *onScreen);
            return true;
        }
    }
    placeFrame(window, insetPosition(mainScreenArea(), corner, outer.width()));
    return false;
}

bool placeWindow(QWidget& window, const PreferencesReader& preferences, const WindowBoundsKeys& keys)
{
    if (const std::optional<QRect> stored = storedBounds(preferences, keys)) {
        const QList<QRect> areas = screenAreas();
        if (const std::optional<QRect> area = mostOverlapped(*stored, areas)) {
            const QSize size = fittedSize(window, stored->size(), *area);
            if (const std::optional<QPoint> onScreen = positionOnAreas(QRect(stored->topLeft(), size), {*area})) {
                window.resize(size);
                placeFrame(window, *onScreen);
                return true;
            }
        }
    }
    placeFrame(window, insetPosition(mainScreenArea(), DefaultCorner::topRight, window.frameGeometry().width()));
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
