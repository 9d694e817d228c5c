#include "quendal/ui/tabs/MidiPreferencesRow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace quendal::ui {

namespace {

QComboBox* popup(const char* name, const char* accessible)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString::fromLatin1(accessible));
    box->setMinimumWidth(260);
    return box;
}

void showItems(QComboBox& box, const std::vector<std::string>& items, int chosen)
{
    QStringList labels;
    for (const std::string& item : items) {
        labels << QString::fromStdString(item);
    }
    QStringList shown;
    for (int i = 0; i < box.count(); ++i) {
        shown << box.itemText(i);
    }
    if (shown != labels) {
        const QSignalBlocker quiet(box);
        box.clear();
        box.addItems(labels);
    }
    if (box.currentIndex() != chosen) {
        const QSignalBlocker quiet(box);
        box.setCurrentIndex(chosen);
    }
}

// A key that, on a closed pop-up, moves to another entry, and so would choose it.
bool stepsThrough(const QKeyEvent& key)
{
    static constexpr std::array<int, 6> steps{Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                              Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    return std::find(steps.begin(), steps.end(), key.key()) != steps.end() ||
           (!key.text().isEmpty() && key.text().front().isLetterOrNumber());
}

void showText(QLabel& label, const std::string& text, const std::string& toolTip)
{
    const QString shown = QString::fromStdString(text);
    if (label.text() != shown) {
        label.setText(shown);
    }
    label.setToolTip(QString::fromStdString(toolTip));
}

} // namespace

MidiSurfaceDialog::MidiSurfaceDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MidiSurfaceDialog"));
    setWindowTitle(QStringLiteral("Control surface"));
    api_ = popup("PopupMenuMidiApi", "MIDI system");
    input_ = popup("PopupMenuMidiInput", "MIDI input");
    output_ = popup("PopupMenuMidiOutput", "MIDI output");
    profile_ = popup("PopupMenuMidiProfile", "Control surface profile");
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("LabelMidiStatus"));
    status_->setAccessibleName(QStringLiteral("Control surface status"));
    learn_ = new QPushButton;
    learn_->setObjectName(QStringLiteral("BevelButtonMidiLearn"));
    learnStatus_ = new QLabel;
    learnStatus_->setObjectName(QStringLiteral("LabelMidiLearnStatus"));
    learnStatus_->setAccessibleName(QStringLiteral("Learn status"));
    learnStatus_->setWordWrap(true);
    // Room for the longest thing learning says, so that the window neither clips nor jumps.
    learnStatus_->setMinimumSize(380, learnStatus_->fontMetrics().lineSpacing() * 3);
    learnStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The desk's levers and wheels take no keyboard focus, and a screen reader's press on a
    // lock works it: here every control can be picked without the mouse.
    deskControl_ = new QComboBox;
    deskControl_->setObjectName(QStringLiteral("PopupMenuMidiDeskControl"));
    deskControl_->setAccessibleName(QStringLiteral("Desk control to learn"));
    deskControls_ = app::midi::learnableControls();
    deskControl_->addItem(QStringLiteral("Click it on the desk"));
    for (const app::midi::DeskPick& pick : deskControls_) {
        deskControl_->addItem(QString::fromStdString(app::midi::controlName(pick)));
    }
    auto* deskControlLabel = new QLabel(QStringLiteral("Desk control"));
    deskControlLabel->setBuddy(deskControl_);
    showLearning(false, {});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("System"), api_);
    form->addRow(QStringLiteral("Input"), input_);
    form->addRow(QStringLiteral("Output"), output_);
    form->addRow(QStringLiteral("Profile"), profile_);
    form->addRow(status_);
    // The learning's text spans the window: a refusal says what to try instead, at length.
    auto* learnRow = new QHBoxLayout;
    learnRow->addWidget(learn_);
    learnRow->addSpacing(12);
    learnRow->addWidget(deskControlLabel);
    learnRow->addWidget(deskControl_);
    learnRow->addStretch();
    form->addRow(learnRow);
    form->addRow(learnStatus_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);

    const auto forward = [this](QComboBox* box, std::function<void(int)> MidiSurfaceDialog::*handler) {
        connect(box, &QComboBox::activated, this, [this, handler](int index) {
            if (this->*handler) {
                (this->*handler)(index);
            }
        });
        box->installEventFilter(this);
    };
    forward(api_, &MidiSurfaceDialog::apiChosen);
    forward(input_, &MidiSurfaceDialog::inputChosen);
    forward(output_, &MidiSurfaceDialog::outputChosen);
    forward(profile_, &MidiSurfaceDialog::profileChosen);
    connect(learn_, &QPushButton::clicked, this, [this] {
        const auto& handler = learning_ ? learnCancelled : learnWanted;
        if (handler) {
            handler();
        }
    });
    connect(deskControl_, &QComboBox::activated, this, [this](int index) {
        if (learning_ && index > 0 && learnPicked) {
            learnPicked(deskControls_[static_cast<std::size_t>(index - 1)]);
        }
    });
    deskControl_->installEventFilter(this);
}

void MidiSurfaceDialog::showLearning(bool learning, const std::string& status)
{
    // Called at every message the surface sends: only a change is shown, or told to a screen reader.
    if (learning != learning_ || learn_->text().isEmpty()) {
        learning_ = learning;
        learn_->setText(learning ? QStringLiteral("Cancel") : QStringLiteral("Learn\u2026"));
        learn_->setAccessibleName(learning ? QStringLiteral("Cancel learning")
                                           : QStringLiteral("Learn: map a desk control to a surface control"));
        // Each learning starts from the desk; a control chosen in the last one is no longer picked.
        deskControl_->setEnabled(learning);
        if (!learning) {
            const QSignalBlocker quiet(deskControl_);
            deskControl_->setCurrentIndex(0);
        }
    }
    const QString shown = QString::fromStdString(status);
    if (learnStatus_->text() != shown) {
        learnStatus_->setText(shown);
    }
}

void MidiSurfaceDialog::hideEvent(QHideEvent* event)
{
    if (learning_ && learnCancelled) {
        learnCancelled();
    }
    QDialog::hideEvent(event);
}

void MidiSurfaceDialog::show(const app::midi::MidiBoxState& state)
{
    showItems(*api_, state.apiLabels, state.chosenApi);
    showItems(*input_, state.inputLabels, state.chosenInput);
    showItems(*output_, state.outputLabels, state.chosenOutput);
    showItems(*profile_, state.profileLabels, state.chosenProfile);
    showText(*status_, state.status, state.toolTip);
}

bool MidiSurfaceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == deskControl_) {
        // Stepping through the closed pop-up would pick each control passed on the way, and a
        // surface control already moved would be learned for the first of them: the list opens
        // instead, where moving picks nothing and Return picks the one chosen.
        if (event->type() == QEvent::Wheel) {
            return true;
        }
        if (event->type() == QEvent::KeyPress && stepsThrough(*static_cast<QKeyEvent*>(event))) {
            deskControl_->showPopup();
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty()) {
                QCoreApplication::sendEvent(deskControl_->view(), event); // typing finds the entry
            }
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && portsWanted) {
        portsWanted();
    }
    return QDialog::eventFilter(watched, event);
}

MidiPreferencesRow::MidiPreferencesRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MidiPreferencesRow"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    allow_ = new QCheckBox(QStringLiteral("Allow MIDI"));
    allow_->setObjectName(QStringLiteral("CheckBoxAllowMidi"));
    open_ = new QPushButton(QStringLiteral("Surface\u2026"));
    open_->setObjectName(QStringLiteral("BevelButtonMidiSurface"));
    open_->setAccessibleName(QStringLiteral("Control surface settings"));
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("LabelMidiRowStatus"));
    status_->setAccessibleName(QStringLiteral("Control surface status"));
    // The room is narrow: the whole status line is the label's tool tip, and the surface
    // window shows it in full.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont small = status_->font();
    small.setPixelSize(11);
    status_->setFont(small);
    grid->addWidget(allow_, 0, 0, 1, 2);
    grid->addWidget(open_, 1, 0);
    grid->addWidget(status_, 1, 1);
    grid->setColumnStretch(1, 1);
    dialog_ = new MidiSurfaceDialog(this);

    connect(allow_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_ && allowToggled) {
            allowToggled(on);
        }
    });
    connect(open_, &QPushButton::clicked, this, [this] {
        if (dialog_->portsWanted) {
            dialog_->portsWanted();
        }
        dialog_->QDialog::show();
        dialog_->raise();
    });
}

void MidiPreferencesRow::show(const app::midi::MidiBoxState& state)
{
    showing_ = true;
    if (allow_->isChecked() != state.allowed) {
        allow_->setChecked(state.allowed);
    }
    const std::string tip = state.toolTip.empty() ? state.status : state.status + "\n" + state.toolTip;
    showText(*status_, state.status, tip);
    dialog_->show(state);
    showing_ = false;
}

} // namespace quendal::ui
