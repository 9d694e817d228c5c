#pragma once

#include <QColor>
#include <QWidget>

namespace quendal::ui {

// One lamp of the Stage view: a white ring with a grey rim, and inside it the lamp, a disc
// outlined in its bank's colour and filled with the grey of the level its dimmer asserts.
// The ring is this widget's bounds; the lamp lies at lampRect() inside it.
class LampWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRingSide = 44;
    static constexpr int kRingRim = 2;
    static constexpr int kLampSide = 40;
    static constexpr int kLampOutline = 4;

    // lampOffset: where the lamp's top-left lies inside the ring.
    LampWidget(QColor outline, QPoint lampOffset, QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    // Repaints the lamp disc alone, and only when the grey changed.
    void setFill(QColor fill);
    QRect lampRect() const { return QRect(lampOffset_, QSize(kLampSide, kLampSide)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor outline_;
    QPoint lampOffset_;
    QColor fill_ = Qt::black;
};

} // namespace quendal::ui
