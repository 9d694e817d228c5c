#pragma once

#include "quendal/controls/cDimmer.h"
#include "quendal/ui/widgets/WheelStepAccumulator.h"

#include <QWidget>

namespace quendal::ui {

// A dimmer lever on screen: paints the track, scale and handle from the model and forwards
// the mouse to it. When the handle moves, only the strip it left and the strip it reached
// are repainted.
class DimmerLeverWidget final : public QWidget {
    Q_OBJECT

public:
    // One mouse-wheel notch is one step of the lever.
    static constexpr int kAngleDeltaPerStep = 120;

    explicit DimmerLeverWidget(controls::cDimmer& dimmer, QWidget* parent = nullptr);
    ~DimmerLeverWidget() override;

    controls::cDimmer& dimmer() const { return dimmer_; }
    // The handle's pixels with its border, for a handle centred at this y.
    static QRect handleRect(const controls::DimmerDrawing& drawing, std::int64_t centreY);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void modelRepaintRequested();

    controls::cDimmer& dimmer_;
    WheelStepAccumulator steps_{kAngleDeltaPerStep};
    bool dragging_ = false;
};

} // namespace quendal::ui
