#pragma once

#include "quendal/desk/Desk.h"
#include "quendal/platform/Timer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quendal::app {

// What the keeper asks of the user. Tests answer without a screen; the application shows
// the file dialogs and message boxes.
class DeskStateDialogs {
public:
    virtual ~DeskStateDialogs() = default;
    // Empty when the user cancels.
    virtual std::optional<std::filesystem::path> chooseStateToOpen() = 0;
    virtual std::optional<std::filesystem::path> chooseWhereToSaveState() = 0;
    // Opening a state while an output is live changes the rig at once. True to go on.
    virtual bool confirmOpeningWhileLive(const std::filesystem::path& file) = 0;
    virtual void showMessage(const std::string& message) = 0;
};

// Keeps the desk's state across runs and crashes, and opens and saves state files.
//
// While the desk is played the state is written beside the preferences as soon as the desk
// has been still for kQuietMs, and at the latest kWriteDelayMs after the first change that
// is not on disk yet: the write falls into the operator's pauses, yet a lever kept on the
// move for minutes is still on disk every second. A desk event itself only re-arms a timer.
// At quit whatever is left is written at once.
class DeskStateKeeper {
public:
    static constexpr std::int64_t kWriteDelayMs = 1000;
    static constexpr std::int64_t kQuietMs = 300;

    // `resumeFile` empty: no preferences folder, so the state is neither read nor kept.
    // Messages go to the dialogs; start-up's wait in pendingMessages() until the window is up.
    DeskStateKeeper(desk::Desk& desk, TimerFactory& timers, DeskStateDialogs& dialogs,
                    std::optional<std::filesystem::path> file);
    ~DeskStateKeeper();
    DeskStateKeeper(const DeskStateKeeper&) = delete;
    DeskStateKeeper& operator=(const DeskStateKeeper&) = delete;

    // At start-up, before any output can be connected, so that nothing is sent. With
    // `wanted` false the desk starts at its initial state and the file is not read.
    void resume(bool wanted);
    // The start-up message, if any, for when the main window is open; taken once.
    std::optional<std::string> takeStartupMessage();

    // Writes now if anything is not on disk yet: at quit.
    void flush();
    bool isWriteDue() const;

    // The File menu's two commands.
    void openStateFile();
    void saveStateFileAs();

    const std::optional<std::filesystem::path>& resumeFile() const { return resumeFile_; }

private:
    void deskChanged();
    void write();

    desk::Desk& desk_;
    DeskStateDialogs& dialogs_;
    std::optional<std::filesystem::path> resumeFile_;
    std::unique_ptr<Timer> writeTimer_;
    std::unique_ptr<Timer> quietTimer_;
    bool writeDue_ = false;
    // A failing disk is reported once, not every second, until a write succeeds again.
    bool writeFailureReported_ = false;
    std::optional<std::string> startupMessage_;
};

} // namespace quendal::app
