#include "quendal/app/HoverToolTip.h"

#include "quendal/desk/DeskPorts.h"

#include <QEnterEvent>
#include <QWidget>

#include <utility>

namespace quendal::app {

HoverToolTip::HoverToolTip(QWidget& widget, QString text, desk::ToolTipDisplay& toolTips)
    : QObject(&widget), pText(std::move(text)), pToolTips(toolTips)
{
    widget.installEventFilter(this);
}

bool HoverToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter && pToolTips.showTT()) {
        const QPoint pointer = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
        pToolTips.showToolTip(pText.toStdString(), pointer.x() + kOffset, pointer.y() + kOffset);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quendal::app
