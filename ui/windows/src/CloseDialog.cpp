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
      question_(new QLabel(QString::fromLatin1(kQuestion), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      dontSave_(new QPushButton(QStringLiteral("Don't Save"), this)),
      save_(new QPushButton(QStringLiteral("Save"), this))
{
    setModal(true);
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeight);

    auto* caution = new QLabel(this);
    caution->setGeometry(13, 13, kIconSize, kIconSize);
    caution->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caution->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize, kIconSize));

    question_->setGeometry(62, 13, 335, 19);
    question_->setFont(systemFont(kQuestionFontPixels));
    cancel_->setGeometry(62, 56, 80, 20);
    dontSave_->setGeometry(159, 56, 80, 20);
    save_->setGeometry(258, 56, 80, 20);

    // Enter is "Save" wherever the focus is; a dialog's buttons would otherwise each take
    // Enter while they have the focus.
    cancel_->setAutoDefault(false);
    dontSave_->setAutoDefault(false);
    save_->setAutoDefault(true);
    save_->setDefault(true);
    save_->setFocus();

    connect(cancel_, &QPushButton::clicked, this, [this] { choose(app::CloseAnswer::cancel); });
    connect(dontSave_, &QPushButton::clicked, this, [this] { choose(app::CloseAnswer::dontSave); });
    connect(save_, &QPushButton::clicked, this, [this] { choose(app::CloseAnswer::save); });
}

app::CloseAnswer CloseDialog::askToSaveLog()
{
    save_->setFocus();
    exec();
    return answer_;
}

void CloseDialog::choose(app::CloseAnswer answer)
{
    answer_ = answer;
    done(static_cast<int>(answer));
}

void CloseDialog::reject()
{
    choose(app::CloseAnswer::cancel);
}

} // namespace quendal::ui
