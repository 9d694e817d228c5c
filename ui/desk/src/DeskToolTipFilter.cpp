#include "quendal/ui/desk/DeskToolTipFilter.h"

#include <QEnterEvent>
#include <QWidget>

namespace quendal::ui {

DeskToolTipFilter::DeskToolTipFilter(desk::Desk& desk, QObject* parent) : QObject(parent), desk_(desk)
{
}

void DeskToolTipFilter::watch(QWidget* widget, desk::DeskControl control)
{
    controls_.insert(widget, control);
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this](QObject* gone) { controls_.remove(gone); });
}

bool DeskToolTipFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const auto found = controls_.constFind(watched);
        if (found != controls_.constEnd()) {
            const QPoint at = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
            desk_.controlMouseEnter(*found, at.x(), at.y());
        }
    }
    return false;
}

} // namespace quendal::ui
