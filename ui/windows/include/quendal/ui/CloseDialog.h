#pragma once

#include "quendal/app/ClosePrompt.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace quendal::ui {

// Asks, before the main window closes with unsaved log entries, whether to save the log.
// Enter chooses "Save", Escape "Cancel". Made once and shown again for each question.
class CloseDialog final : public QDialog, public app::ClosePrompt {
    Q_OBJECT

public:
    static constexpr int kWidth = 354;
    static constexpr int kHeight = 90;
    static constexpr const char* kQuestion = "Save contents of log window before closing?";

    explicit CloseDialog(QWidget* parent = nullptr);

    // The latest choice: 0 Cancel, 1 Don't Save, 2 Save.
    app::CloseAnswer answer() const { return answer_; }

    // Shows the dialog modally and returns the choice.
    app::CloseAnswer askToSaveLog() override;

    // Chooses as the buttons do, and hides the dialog.
    void choose(app::CloseAnswer answer);

    QPushButton& CancelButton() const { return *cancel_; }
    QPushButton& DontSaveButton() const { return *dontSave_; }
    QPushButton& SaveButton() const { return *save_; }
    QLabel& StaticText1() const { return *question_; }

protected:
    // Escape, or a close from the window manager, is "Cancel".
    void reject() override;

private:
    app::CloseAnswer answer_ = app::CloseAnswer::cancel;
    QLabel* question_;
    QPushButton* cancel_;
    QPushButton* dontSave_;
    QPushButton* save_;
};

} // namespace quendal::ui
