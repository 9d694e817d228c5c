#include "quendal/ui/widgets/AccessibleClickButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>

namespace quendal::ui {

namespace {

// A caption's mnemonic marks are not read out: "&&" is an ampersand, a lone "&" nothing.
QString withoutMnemonic(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                plain += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

} // namespace

AccessibleClickButton::AccessibleClickButton(QAbstractButton* button) : QAccessibleWidget(button)
{
}

QAbstractButton* AccessibleClickButton::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

QAccessible::Role AccessibleClickButton::role() const
{
    const QAbstractButton* b = button();
    if (!b->isCheckable()) {
        return QAccessible::Button;
    }
    return b->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
}

QAccessible::State AccessibleClickButton::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const QAbstractButton* b = button();
    s.checkable = b->isCheckable();
    s.checked = b->isChecked();
    if (const auto* box = qobject_cast<const QCheckBox*>(b)) {
        s.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    }
    s.pressed = b->isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(b)) {
        s.defaultButton = push->isDefault();
    }
    return s;
}

QString AccessibleClickButton::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        return withoutMnemonic(button()->text());
    }
    return QAccessibleWidget::text(t);
}

QStringList AccessibleClickButton::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled()) {
        names << (button()->isCheckable() ? toggleAction() : pressAction());
    }
    return names + QAccessibleWidget::actionNames();
}

void AccessibleClickButton::doAction(const QString& actionName)
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        button()->click(); // does nothing while disabled, as the mouse does nothing
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleClickButton::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        const QKeySequence shortcut = button()->shortcut();
        if (!shortcut.isEmpty()) {
            return {shortcut.toString()};
        }
    }
    return {};
}

} // namespace quendal::ui
