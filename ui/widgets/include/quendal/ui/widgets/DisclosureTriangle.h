#pragma once

#include <QAbstractButton>

namespace quendal::ui {

// A small triangle that folds part of a window away: a checkable button whose every click
// flips it. Set, it points right (something is folded away and a click shows it again);
// cleared, it points left. It takes no keyboard focus, so keys keep playing the desk.
class DisclosureTriangle final : public QAbstractButton {
    Q_OBJECT

public:
    explicit DisclosureTriangle(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quendal::ui
