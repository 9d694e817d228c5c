#include "quendal/ui/tabs/OscPreferencesRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

namespace quendal::ui {

OscPreferencesRow::OscPreferencesRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OscPreferencesRow"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    allow_ = new QCheckBox(QStringLiteral("Allow OSC"));
    allow_->setObjectName(QStringLiteral("CheckBoxAllowOsc"));
    auto* portLabel = new QLabel(QStringLiteral("UDP"));
    port_ = new QLineEdit;
    port_->setObjectName(QStringLiteral("OscPortEF"));
    port_->setAccessibleName(QStringLiteral("OSC UDP port"));
    port_->setMaxLength(5);
    port_->setFixedWidth(52);
    portLabel->setBuddy(port_);
    // The pop-up names its networks ("All networks", "eth0 (10.0.0.5)"), so it needs no label
    // in the narrow room the row has beside the QR code.
    network_ = new QComboBox;
    network_->setObjectName(QStringLiteral("PopupMenuOscNetwork"));
    network_->setAccessibleName(QStringLiteral("OSC network"));
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("LabelOscStatus"));
    status_->setAccessibleName(QStringLiteral("OSC status"));

    grid->addWidget(allow_, 0, 0);
    grid->addWidget(portLabel, 0, 1);
    grid->addWidget(port_, 0, 2);
    grid->addWidget(network_, 1, 0, 1, 3);
    grid->addWidget(status_, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);

    connect(allow_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_ && allowToggled) {
            allowToggled(on);
        }
    });
    connect(port_, &QLineEdit::editingFinished, this, [this] {
        if (!showing_ && portEdited) {
            portEdited(port_->text().toStdString());
        }
    });
    connect(network_, &QComboBox::activated, this, [this](int index) {
        if (networkChosen) {
            networkChosen(index);
        }
    });
    // The interfaces are read again just before the pop-up opens, not on a timer; the
    // children's tool tips are the row's.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void OscPreferencesRow::show(const app::osc::OscRowState& state)
{
    showing_ = true;
    if (allow_->isChecked() != state.allowed) {
        allow_->setChecked(state.allowed);
    }
    const QString port = QString::fromStdString(state.portText);
    if (port_->text() != port && !port_->hasFocus()) {
        port_->setText(port);
    }
    QStringList labels;
    for (const std::string& label : state.networkLabels) {
        labels << QString::fromStdString(label);
    }
    QStringList shown;
    for (int i = 0; i < network_->count(); ++i) {
        shown << network_->itemText(i);
    }
    if (shown != labels) {
        network_->clear();
        network_->addItems(labels);
    }
    if (network_->currentIndex() != state.chosenNetwork) {
        network_->setCurrentIndex(state.chosenNetwork);
    }
    const QString status = QString::fromStdString(state.status);
    if (status_->text() != status) {
        status_->setText(status);
    }
    showing_ = false;
}

bool OscPreferencesRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTipText) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(toolTipText()), this);
        return true;
    }
    return QWidget::event(event);
}

bool OscPreferencesRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == network_ && event->type() == QEvent::MouseButtonPress && networksWanted) {
        networksWanted();
    }
    if (event->type() == QEvent::ToolTip && toolTipText) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(toolTipText()),
                           static_cast<QWidget*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quendal::ui
