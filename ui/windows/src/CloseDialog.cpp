#include "quendal/ui/CloseDialog.h"

#include "quendal/ui/DeskFonts.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace quendal::ui {

namespace {

constexpr int kIconSize = 32;
constexpr int kQuestionFontPixels = 12;

} // namespace

CloseDialog::CloseDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      pQuestion(new QLabel(QString::fromLatin1(kQuestion), this)),
      pCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      pDontSave(new QPushButton(QStringLiteral("Don't Save"), this)),
      pSave(new QPushButton(QStringLiteral("Save"), this))
{
    setModal(true);
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeight);

    auto* caution = new QLabel(this);
    caution->setGeometry(13, 13, kIconSize, kIconSize);
    caution->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caution->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize, kIconSize));

    pQuestion->setGeometry(62, 13, 335, 19);
    pQuestion->setFont(systemFont(kQuestionFontPixels));
    pCancel->setGeometry(62, 56, 80, 20);
    pDontSave->setGeometry(159, 56, 80, 20);
    pSave->setGeometry(258, 56, 80, 20);

    // Enter is "Save" wherever the focus is; a dialog's buttons would otherwise each take
    // Enter while they have the focus.
    pCancel->setAutoDefault(false);
    pDontSave->setAutoDefault(false);
    pSave->setAutoDefault(true);
    pSave->setDefault(true);
    pSave->setFocus();

    connect(pCancel, &QPushButton::clicked, this, [this] { choose(app::CloseAnswer::cancel); });
    connect(pDontSave, &QPushButton::clicked, this, [this] { choose(app::CloseAnswer::dontSave); });
    connect(pSave, &QPushButton::clicked, this, [this] { choose(app::CloseAnswer::save); });
}

app::CloseAnswer CloseDialog::askToSaveLog()
{
    pSave->setFocus();
    exec();
    return pAnswer;
}

void CloseDialog::choose(app::CloseAnswer answer)
{
    pAnswer = answer;
    done(static_cast<int>(answer));
}

void CloseDialog::reject()
{
    choose(app::CloseAnswer::cancel);
}

} // namespace quendal::ui
