#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <vector>

namespace quendal::ui::testing {

// What a message box showed the user.
struct ShownDialog {
    QString message;
    QString explanation;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // Its size on the screen, frame not included.
    QSize size;
};

// Answers the modal message boxes that code under test opens, as a user would: each by a
// click on the button with the caption given, or by Escape, as soon as it is on screen.
// Nothing here waits by itself; the boxes' own event loops run the answers.
class MessageBoxAnswers {
public:
    // How long a box may take to come before that answer is given up as a problem.
    static constexpr int kPatienceMs = 2000;

    // Timers are tied to context, so nothing fires once it is gone.
    explicit MessageBoxAnswers(QObject& context) : pContext(&context) {}

    // The next boxes, answered in turn; an empty caption answers with Escape.
    void answer(QStringList captions);
    // The next box, answered with a key typed into it (Return, say).
    void answerWithKey(Qt::Key key);

    const std::vector<ShownDialog>& shown() const { return pShown; }
    // A box that never came, or had no such button (then it is answered with Escape).
    const QStringList& problems() const { return pProblems; }
    // Answers still waiting for their box.
    int waiting() const { return static_cast<int>(pWaiting.size()); }

private:
    void tryNext(int attemptsLeft);

    // A button's caption, or else a key.
    struct Answer {
        QString caption;
        Qt::Key key = Qt::Key_Escape;
    };

    QPointer<QObject> pContext;
    QList<Answer> pWaiting;
    std::vector<ShownDialog> pShown;
    QStringList pProblems;
    bool pScheduled = false;
};

} // namespace quendal::ui::testing
