#include "quendal/ui/desk/DeskControlPicker.h"

#include "quendal/desk/Desk.h"
#include "quendal/desk/KeyMap.h"
#include "quendal/ui/desk/DeskView.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quendal::ui {

DeskControlPicker::DeskControlPicker(DeskView& view) : QObject(&view)
{
    for (int dimmer = 1; dimmer <= desk::kDimmerCount; ++dimmer) {
        watch(view.lever(dimmer), Kind::lever, dimmer);
        watch(view.lock(dimmer), Kind::lock, dimmer);
    }
    for (int wheel = 0; wheel < desk::kWheelCount; ++wheel) {
        watch(view.wheel(wheel), Kind::wheel, wheel);
    }
}

void DeskControlPicker::watch(QWidget* widget, Kind kind, int number)
{
    controls_.insert(widget, Control{kind, number});
    widget->installEventFilter(this);
}

bool DeskControlPicker::deskKey(std::string_view key)
{
    if (!picking_ || key.empty()) {
        return false;
    }
    const std::optional<desk::KeyBinding> binding = desk::keyBinding(static_cast<unsigned char>(key.front()));
    if (!binding) {
        return false;
    }
    if (picked) {
        picked(Kind::wheel, binding->wheel);
    }
    return true;
}

bool DeskControlPicker::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                       type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (swallowing_ && mouse) {
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            swallowing_ = false;
        }
        return true;
    }
    if (!picking_) {
        return false;
    }
    const auto found = controls_.constFind(watched);
    if (found == controls_.constEnd()) {
        return false;
    }
    const Control control = *found;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            return false; // the desk's context menu stays where it is
        }
        swallowing_ = true;
        if (picked) {
            picked(control.kind, control.number);
        }
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            if (cancelled) {
                cancelled();
            }
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            if (picked) {
                picked(control.kind, control.number);
            }
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace quendal::ui
