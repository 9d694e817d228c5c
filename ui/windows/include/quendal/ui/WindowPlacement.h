#pragma once

#include <QList>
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

// The stored position, when both keys are present. The file may hold any number; each is
// held within kFarthestCoordinate, so that no sum of a position and a size overflows.
std::optional<QPoint> storedPosition(const PreferencesReader& preferences, const WindowPositionKeys& keys);
// The stored bounds, only when all four keys are present; width and height within 0 and
// kFarthestCoordinate.
std::optional<QRect> storedBounds(const PreferencesReader& preferences, const WindowBoundsKeys& keys);

// Farther than any arrangement of screens reaches, and far enough inside the int range that
// a coordinate plus a size never overflows.
inline constexpr int kFarthestCoordinate = 1 << 20;

// How much of a window, across and down from its top, stays on the screen at the least, so
// that its title bar can be reached and dragged.
inline constexpr int kReachablePart = 100;

// Where a window stored with outer bounds `outer` opens, given the screens' available
// areas: on the area it overlaps most, its top (the title bar) not above the area, and
// moved in just far enough that kReachablePart of it is on the area across and down.
// Nothing when it overlaps none: the screen it stood on is gone, and a window there would
// open where nobody can see or reach it.
std::optional<QPoint> positionOnAreas(const QRect& outer, const QList<QRect>& areas);

// The screens' available areas, the main screen's first.
QList<QRect> screenAreas();

// Places a window's outer bounds at its stored position, moved onto the screen it mostly
// stands on, or else in the given corner of the main screen; its size stays as designed.
// True when the stored position was used.
bool placeWindow(QWidget& window, const PreferencesReader& preferences, const WindowPositionKeys& keys,
                 DefaultCorner corner);
// Gives a window its stored bounds, its size held within its own limits and the screen's,
// and moved onto the screen as above; or else keeps its size and places it in the top-right
// corner of the main screen. True when the stored bounds were used.
bool placeWindow(QWidget& window, const PreferencesReader& preferences, const WindowBoundsKeys& keys);

// A window placed in a corner before it was first shown was placed with its frame unknown;
// once shown, this places it again with the frame's real width, where the platform knows it.
void placeAgainInCorner(QWidget& window, DefaultCorner corner);

// Both store the outer bounds' position (the frame's, pos()), which is where the placement
// puts the frame; width and height are the content's.
void storePosition(const QWidget& window, cQZpreferencesManager& preferences, const WindowPositionKeys& keys);
void storeBounds(const QWidget& window, cQZpreferencesManager& preferences, const WindowBoundsKeys& keys);

} // namespace quendal::ui
