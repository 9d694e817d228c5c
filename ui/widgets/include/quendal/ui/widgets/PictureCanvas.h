#pragma once

#include <QIcon>
#include <QWidget>

namespace quendal::ui {

// A canvas whose backdrop is a picture, drawn to fill it at the screen's resolution.
class PictureCanvas final : public QWidget {
    Q_OBJECT

public:
    explicit PictureCanvas(QIcon picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon picture_;
};

} // namespace quendal::ui
