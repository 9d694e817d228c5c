#pragma once

#include "quendal/desk/Desk.h"
#include "quendal/desk/ToolTips.h"

#include <QHash>
#include <QObject>

class QWidget;

namespace quendal::ui {

// The one place where the pointer entering a desk control becomes the desk's tool-tip
// request, with the pointer's position on the screen. The desk decides whether and what to
// show; leaving a control does nothing.
class DeskToolTipFilter final : public QObject {
    Q_OBJECT

public:
    explicit DeskToolTipFilter(desk::Desk& desk, QObject* parent = nullptr);

    void watch(QWidget* widget, desk::DeskControl control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    desk::Desk& desk_;
    QHash<const QObject*, desk::DeskControl> controls_;
};

} // namespace quendal::ui
