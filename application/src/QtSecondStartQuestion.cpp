#include "quendal/application/QtSecondStartQuestion.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quendal::application {

SecondStartAnswer QtSecondStartQuestion::ask(const FolderHolder& holder)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), secondStartText(holder));
    QPushButton* readOnly = box.addButton(QStringLiteral("Play Read-Only"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    // Nothing happens by a stray key: the desk that is running stays the only one.
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.exec();
    return box.clickedButton() == readOnly ? SecondStartAnswer::playReadOnly : SecondStartAnswer::quit;
}

} // namespace quendal::application
