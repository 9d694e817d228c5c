#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace quendal::ui {

// A filled rectangle of the layout, with or without a border (one pixel unless set wider,
// drawn inside the rectangle): the tab under each lever, the plates behind the blackout
// switches and the frames around the Connect tab's buttons.
class FilledRectangle final : public QWidget {
    Q_OBJECT

public:
    FilledRectangle(QColor fill, std::optional<QColor> border, QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void setBorderWidth(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    std::optional<QColor> border_;
    int borderWidth_ = 1;
};

} // namespace quendal::ui
