#pragma once

#include "quendal/controls/cClickableBevelButton.h"

#include <QAbstractButton>
#include <QIcon>

namespace quendal::ui {

// A contactor switch: a small toggle bevel button with a picture. The model holds whether
// it is down; this button shows that and turns a user's click into the model's user click,
// so the desk sees the flip first and then the click. The desk's own programmatic presses
// call the model's click() and never pass through Qt, so they work whatever this widget's
// enabled or visible state. Assistive tools' press and toggle are a click, as the mouse's.
class ContactorButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSide = 25;

    ContactorButton(controls::cClickableBevelButton& model, const QIcon& picture,
                    QWidget* parent = nullptr);
    ~ContactorButton() override;

    controls::cClickableBevelButton& model() const { return model_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Qt's click handling asks the button for its next state; the model flips itself and
    // raises its clicked event, and the view follows through pressedChanged.
    void nextCheckState() override;

private:
    void followModel();

    controls::cClickableBevelButton& model_;
};

} // namespace quendal::ui
