#pragma once

#include "quendal/controls/RotaryControlClass.h"
#include "quendal/controls/cDimmer.h"
#include "quendal/testing/FakeClock.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <memory>
#include <ostream>
#include <vector>

namespace quendal::ui::testing {

enum class DragKind { lever, wheel };

inline std::ostream& operator<<(std::ostream& out, DragKind kind)
{
    return out << (kind == DragKind::lever ? "lever" : "wheel");
}

// A desk-sized lever (25 x 80) or shaft wheel (62 x 62) in its widget, inside a parent that
// counts the wheel events reaching it, with what the model reports recorded as numbers: for
// the lever its level at each valueChanged and its reading out of ten at each stop; for
// the wheel each rotate delta and noofTurns at each stop. reading() is what the control
// shows: the lever's level, the wheel's knob position.
class DragControlOnScreen final : public QObject {
public:
    explicit DragControlOnScreen(DragKind kind) : kind_(kind)
    {
        if (kind == DragKind::lever) {
            lever_ = std::make_unique<controls::cDimmer>(25, 80, clock);
            lever_->valueChanged = [this] { reports.push_back(static_cast<double>(lever_->value())); };
            lever_->valueHasStoppedChanging = [this](std::int64_t o) { stops.push_back(static_cast<double>(o)); };
            widget_ = new DimmerLeverWidget(*lever_, &parent_);
        } else {
            wheel_ = std::make_unique<controls::RotaryControlClass>(62, 62, clock);
            wheel_->rotate = [this](double delta) { reports.push_back(delta); };
            wheel_->valueHasStoppedChanging = [this] { stops.push_back(wheel_->noofTurns()); };
            widget_ = new RotaryWheelWidget(*wheel_, &parent_);
        }
        parent_.resize(100, 100);
        parent_.installEventFilter(this);
        parent_.show();
    }

    ~DragControlOnScreen() override
    {
        delete widget_; // before its model
        widget_ = nullptr;
    }

    DragControlOnScreen(const DragControlOnScreen&) = delete;
    DragControlOnScreen& operator=(const DragControlOnScreen&) = delete;

    DragKind kind() const { return kind_; }
    DragControlWidget& widget() const { return *widget_; }
    QPoint centre() const { return widget_->rect().center(); }

    double reading() const
    {
        return lever_ ? static_cast<double>(lever_->value()) : wheel_->position();
    }

    std::int64_t stopPeriodMs() const
    {
        return lever_ ? controls::cDimmer::kStopTimerPeriodMs : controls::RotaryControlClass::kStopTimerPeriodMs;
    }

    // Puts the control at a reading as a program would, lets any gesture that started end,
    // and forgets what that reported.
    void startAt(double reading)
    {
        if (lever_) {
            lever_->setValue(static_cast<std::int64_t>(reading));
        } else if (reading != wheel_->position()) {
            wheel_->moveBy(static_cast<std::int64_t>(reading - wheel_->position()));
        }
        clock.advanceMs(stopPeriodMs());
        reports.clear();
        stops.clear();
    }

    quendal::testing::FakeClock clock;
    std::vector<double> reports;
    std::vector<double> stops;
    int parentWheelEvents = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &parent_ && event->type() == QEvent::Wheel) {
            ++parentWheelEvents;
        }
        return false;
    }

private:
    DragKind kind_;
    std::unique_ptr<controls::cDimmer> lever_;
    std::unique_ptr<controls::RotaryControlClass> wheel_;
    QWidget parent_;
    DragControlWidget* widget_ = nullptr;
};

} // namespace quendal::ui::testing
