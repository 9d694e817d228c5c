#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

class QLockFile;

namespace quendal::application {

// The desk that holds a configuration folder, as its lock file names it.
struct FolderHolder {
    qint64 pid = 0;
    // The machine it runs on, when not this one (a home folder shared over the network).
    QString otherHost;
};

enum class SecondStartAnswer { playReadOnly, quit };

// What a start asks when another desk holds its folder. Starting is the user's own act, so
// a dialog may answer; tests and scripted runs answer without one.
class SecondStartQuestion {
public:
    virtual ~SecondStartQuestion() = default;
    virtual SecondStartAnswer ask(const FolderHolder& holder) = 0;
};

// The question's text, for whatever asks it.
QString secondStartText(const FolderHolder& holder);

// One desk per configuration folder. Two desks on one folder would each write the
// preferences and the desk state over the other's: the last to quit would take back a new
// access code, and the last autosave would lose the other's levers. So the first desk holds
// a lock file beside the preferences for its whole run, and a second start asks whether to
// play read-only (everything read, nothing stored) or to quit.
//
// The lock is Qt's QLockFile: a lock whose desk has died (killed, crashed, the machine
// restarted) is taken over without asking, however recent; a live desk's lock never goes
// stale by age, however long the show. A folder that cannot hold a lock (no folder, a
// read-only one) is used as before, unguarded, and the log says so.
class FolderClaim {
public:
    enum class Outcome {
        held,      // this desk holds the folder
        readOnly,  // another holds it; this one stores nothing
        quit,      // another holds it; the user chose not to start
        unguarded, // no lock could be made; the folder is used as before
    };

    static std::filesystem::path lockFile(const std::filesystem::path& folder);

    // Takes the folder's lock, asking `question` when another desk holds it. No folder: unguarded.
    FolderClaim(const std::optional<std::filesystem::path>& folder, SecondStartQuestion& question);
    // Lets go of the lock: after everything that writes into the folder has gone.
    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

    Outcome outcome() const { return outcome_; }
    bool readOnly() const { return outcome_ == Outcome::readOnly; }
    const std::optional<FolderHolder>& holder() const { return holder_; }
    // What the log says at the start: why this desk stores nothing, or why the folder is
    // unguarded. Empty when the desk holds its folder.
    const QString& logNotice() const { return logNotice_; }

private:
    std::unique_ptr<QLockFile> lock_;
    Outcome outcome_ = Outcome::unguarded;
    std::optional<FolderHolder> holder_;
    QString logNotice_;
};

} // namespace quendal::application
