#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace quendal::ui {

// A filled rectangle of the layout, with or without a one-pixel border: the tab under each
// lever and the plates behind the blackout switches.
class FilledRectangle final : public QWidget {
    Q_OBJECT

public:
    FilledRectangle(QColor fill, std::optional<QColor> border, QWidget* parent = nullptr);

    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    std::optional<QColor> border_;
};

} // namespace quendal::ui
