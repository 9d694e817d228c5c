#include "quendal/ui/tabs/testing/MessageBoxAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace quendal::ui::testing {

namespace {

constexpr int kRetryMs = 5;

} // namespace

void MessageBoxAnswers::answer(QStringList captions)
{
    for (const QString& caption : captions) {
        pWaiting.append(Answer{caption, Qt::Key_Escape});
    }
    if (!pScheduled && !pWaiting.isEmpty()) {
        tryNext(kPatienceMs / kRetryMs);
    }
}

void MessageBoxAnswers::answerWithKey(Qt::Key key)
{
    pWaiting.append(Answer{QString(), key});
    if (!pScheduled) {
        tryNext(kPatienceMs / kRetryMs);
    }
}

void MessageBoxAnswers::tryNext(int attemptsLeft)
{
    pScheduled = true;
    QTimer::singleShot(attemptsLeft == kPatienceMs / kRetryMs ? 0 : kRetryMs, pContext, [this, attemptsLeft] {
        pScheduled = false;
        if (pWaiting.isEmpty()) {
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box just answered is hidden at once, so it is never answered twice.
        if (box == nullptr || !box->isVisible()) {
            if (attemptsLeft > 0) {
                tryNext(attemptsLeft - 1);
            } else {
                pProblems << QStringLiteral("no dialog came to answer with \"%1\"").arg(pWaiting.takeFirst().caption);
                if (!pWaiting.isEmpty()) {
                    tryNext(kPatienceMs / kRetryMs);
                }
            }
            return;
        }
        const Answer answer = pWaiting.takeFirst();
        const QString& caption = answer.caption;
        ShownDialog seen{box->text(), box->informativeText(), box->icon(), {}, box->size()};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            if (!caption.isEmpty() && button->text() == caption) {
                chosen = button;
            }
        }
        pShown.push_back(seen);
        if (!pWaiting.isEmpty()) {
            tryNext(kPatienceMs / kRetryMs);
        }
        if (chosen != nullptr) {
            QTest::mouseClick(chosen, Qt::LeftButton);
            return;
        }
        if (!caption.isEmpty()) {
            pProblems << QStringLiteral("no button \"%1\" in %2").arg(caption, seen.buttons.join(QLatin1Char('|')));
        }
        // Typed where the box's focus is, as the keyboard would.
        QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
        QTest::keyClick(focus, answer.key);
    });
}

} // namespace quendal::ui::testing
