#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <string_view>

class QWidget;

namespace quendal {
class PreferencesReader;
class cQZpreferencesManager;
} // namespace quendal

namespace quendal::ui {

// Where a window's position is kept: the left and top of its outer bounds.
struct WindowPositionKeys {
    std::string_view left;
    std::string_view top;
};

// Where a sizeable window's bounds are kept. Width and height are those of the content:
// that is what a window can be given before it is first shown (its frame is unknown until
// then), so a window opens at exactly the size it closed at.
struct WindowBoundsKeys {
    std::string_view left;
    std::string_view top;
    std::string_view width;
    std::string_view height;
};

inline constexpr WindowPositionKeys kMainWindowKeys{"window.main.left", "window.main.top"};
inline constexpr WindowPositionKeys kLogWindowKeys{"window.log.left", "window.log.top"};
inline constexpr WindowBoundsKeys kAboutWindowKeys{"window.about.left", "window.about.top",
                                                   "window.about.width", "window.about.height"};
inline constexpr WindowBoundsKeys kManualWindowKeys{"window.manual.left", "window.manual.top",
                                                    "window.manual.width", "window.manual.height"};

// How far a window opened without a stored place stands in from the screen's corner.
inline constexpr int kScreenInset = 20;

enum class DefaultCorner { topLeft, topRight };

// The main screen's available area: the screen without its task bars and panels.
QRect mainScreenArea();

// The top-left corner of a window of `outerWidth` that stands kScreenInset in from the
// area's top-left or top-right corner.
QPoint insetPosition(const QRect& available, DefaultCorner corner, int outerWidth);

// The stored position, when both keys are present.
std::optional<QPoint> storedPosition(const PreferencesReader& preferences, const WindowPositionKeys& keys);
// The stored bounds, only when all four keys are present.
std::optional<QRect> storedBounds(const PreferencesReader& preferences, const WindowBoundsKeys& keys);

// Whether any part of an outer rectangle lies on a screen. A window stored on a screen
// that is no longer attached would otherwise open where nobody can see or reach it.
bool isOnAScreen(const QRect& outer);

// Places a window at its stored position, or else in the given corner of the main screen;
// its size stays as designed. True when the stored position was used.
bool placeWindow(QWidget& window, const PreferencesReader& preferences, const WindowPositionKeys& keys,
                 DefaultCorner corner);
// Gives a window its stored bounds, or else keeps its size and places it in the top-right
// corner of the main screen. True when the stored bounds were used.
bool placeWindow(QWidget& window, const PreferencesReader& preferences, const WindowBoundsKeys& keys);

// A window placed in a corner before it was first shown was placed with its frame unknown;
// once shown, this places it again with the frame's real width, where the platform knows it.
void placeAgainInCorner(QWidget& window, DefaultCorner corner);

void storePosition(const QWidget& window, cQZpreferencesManager& preferences, const WindowPositionKeys& keys);
void storeBounds(const QWidget& window, cQZpreferencesManager& preferences, const WindowBoundsKeys& keys);

} // namespace quendal::ui
