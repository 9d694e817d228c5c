#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

namespace quendal::ui {

// A filled rectangle with rounded corners and a one-pixel border, such as the dark stage
// behind the lamps. cornerSize is the width and height of the oval each corner follows.
class RoundRectangle final : public QWidget {
    Q_OBJECT

public:
    RoundRectangle(QSize cornerSize, QColor fill, QColor border, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize cornerSize_;
    QColor fill_;
    QColor border_;
};

} // namespace quendal::ui
