#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

namespace quendal::ui {

// A button for assistive tools whose press and toggle are a click, the very path of the
// mouse. Qt's own button interface toggles a checkable button by setChecked alone, which
// skips clicked() and, for a button that decides its next state itself (nextCheckState),
// that decision too: the view would flip while whatever listens to the click never ran.
// Its press is also a delayed click on a real timer, so a tool's press would land later.
// Role, name and state read as Qt's buttons read.
class AccessibleClickButton final : public QAccessibleWidget {
public:
    explicit AccessibleClickButton(QAbstractButton* button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QAbstractButton* button() const;
};

} // namespace quendal::ui
