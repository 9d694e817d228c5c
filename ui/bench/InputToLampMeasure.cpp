// Measures how long one mouse event on the desk takes from delivery to the repainted lamps,
// paint included, on the views as the user sees them. Prints figures; it checks nothing.
//
//   ui_input_to_lamp_measure [events]     (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "DragMeasurement.h"
#include "quendal/desk/Desk.h"
#include "quendal/desk/LampLevels.h"
#include "quendal/desk/testing/DeskFakes.h"
#include "quendal/testing/FakeClock.h"
#include "quendal/ui/desk/DeskView.h"
#include "quendal/ui/tabs/StageView.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"
#include "quendal/ui/widgets/WindowPixelLayout.h"

#include <QApplication>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace quendal;

// Counts channel writes and keeps nothing, like a socket that only frames the level; a
// recording output would grow without end and time its own reallocations.
class CountingOutput final : public desk::DeskOutput {
public:
    long writes = 0;

    void outputStatusChanged(desk::OutputStatusType status) override
    {
        live_ = status != desk::OutputStatusType::notConnected;
    }
    void sendLevel(int /*dimmer*/, std::int64_t /*level*/) override
    {
        if (live_) {
            ++writes;
        }
    }

private:
    bool live_ = false;
};

QIcon picture(QColor colour)
{
    QPixmap pixmap(21, 21);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The desk and the Stage tab in one content area, as the main window shows them.
struct DeskOnScreen {
    DeskOnScreen() : desk(clock, desk::DeskPorts{output, levels, log, preferences, toolTips})
    {
        desk.setOutputStatus(desk::OutputStatusType::artNet);
        content.setFixedSize(1000, 635);
        ui::WindowPixelLayout::markWindowOrigin(&content);
        deskView = new ui::DeskView(desk, {picture(Qt::yellow), picture(Qt::cyan), picture(Qt::darkGray)}, &content);
        stage = new ui::StageView(levels, &content);
        stage->setGeometry(533, 45, 446, 568);
        content.show();
        settle();
    }

    static void settle() { measure::settleEvents(); }

    testing::FakeClock clock; // no timer fires while measuring
    CountingOutput output;
    desk::LampLevels levels;
    desk::testing::RecordingEventLog log;
    desk::testing::MapPreferences preferences;
    desk::testing::RecordingToolTips toolTips;
    desk::Desk desk;
    QWidget content;
    ui::DeskView* deskView = nullptr;
    ui::StageView* stage = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int events = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    std::printf("platform %s, %d events each\n", qPrintable(QApplication::platformName()), events);

    {
        DeskOnScreen s;
        s.desk.slider(1).setValue(128);
        // 10 pixels each way: about 38 levels, the handle and the lamp change every event.
        const measure::Figures f = measure::measureDrag(s.deskView->lever(1), QPoint(12, 40), QPoint(12, 30), QPoint(12, 40), events);
        measure::print("lever drag event -> lever and its lamp repainted", f, "p99 < 2000 us");
    }
    {
        DeskOnScreen s;
        s.desk.Event_ContextualMenuAction("up.all");
        s.desk.Event_ContextualMenuAction("lock.all");
        // Lowering steps round up and raising ones down, so the levers drift down; they are
        // put back, untimed, before they could reach the end of their travel.
        const auto levelAllAt128 = [&s] {
            for (int n = 1; n <= desk::kDimmerCount; ++n) {
                s.desk.slider(n).setValue(128);
            }
        };
        // The knob swings between 0 and about 11 degrees: every shaft turns, every lever moves.
        const measure::Figures f = measure::measureDrag(s.deskView->wheel(0), QPoint(99, 50), QPoint(99, 40), QPoint(99, 50), events,
                                      levelAllAt128);
        measure::print("grand master drag event, 6 clutches up, 24 locked levers -> all repainted", f, "< 4000 us");
        std::printf("  levers still inside their travel: lever 1 at %lld, lever 24 at %lld\n",
                    static_cast<long long>(s.desk.slider(1).value()), static_cast<long long>(s.desk.slider(24).value()));
    }
    return 0;
}
