#include "quendal/application/FolderClaim.h"

#include "quendal/app/PreferencesFolder.h"

#include <QDir>
#include <QLockFile>
#include <QSysInfo>

#include <string>

namespace quendal::application {

namespace {

// The holder may quit between a failed attempt and the reading of its lock file, or have
// left an empty one; each turn then tries afresh.
constexpr int kAttempts = 3;

QString nativePath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

QString lockFailure(QLockFile::LockError error)
{
    return error == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                               : QStringLiteral("the lock file could not be made");
}

// "process 4711", "process 4711 on stage-pc", or nothing when the lock file did not say.
QString holderName(const FolderHolder& holder)
{
    if (holder.pid <= 0) {
        return {};
    }
    if (holder.otherHost.isEmpty()) {
        return QStringLiteral("process %1").arg(holder.pid);
    }
    return QStringLiteral("process %1 on %2").arg(QString::number(holder.pid), holder.otherHost);
}

QString inParentheses(const QString& text)
{
    return text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(text);
}

} // namespace

QString secondStartText(const FolderHolder& holder)
{
    return QStringLiteral("Quendal is already running with these settings%1.\n\n"
                          "A second desk on the same settings would write over the other's work. This one can "
                          "play read-only: it starts as the settings and the desk state are, and nothing it does "
                          "is stored.")
        .arg(inParentheses(holderName(holder)));
}

std::filesystem::path FolderClaim::lockFile(const std::filesystem::path& folder)
{
    return folder / (std::string(kApplicationIdentifier) + ".lock");
}

FolderClaim::FolderClaim(const std::optional<std::filesystem::path>& folder, SecondStartQuestion& question)
{
    if (!folder) {
        return;
    }
    const QString path = nativePath(lockFile(*folder));
    // The first start on a new account: the folder the preferences will be written to.
    QDir().mkpath(nativePath(*folder));
    lock_ = std::make_unique<QLockFile>(path);
    // A live desk's lock stays its own however long it runs; only a dead owner frees it.
    lock_->setStaleLockTime(0);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (lock_->tryLock(0)) {
            outcome_ = Outcome::held;
            return;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            logNotice_ = QStringLiteral("The settings folder \"%1\" could not be locked (%2): another Quendal "
                                        "started on the same settings would not be noticed.")
                             .arg(nativePath(*folder), lockFailure(lock_->error()));
            lock_.reset();
            return;
        }
        qint64 pid = 0;
        QString host;
        QString program;
        if (lock_->getLockInfo(&pid, &host, &program)) {
            holder_ = FolderHolder{pid, host == QSysInfo::machineHostName() ? QString() : host};
            break;
        }
        // Gone since, or a lock file cut short (a power cut as it was written). A live
        // desk keeps an flock on its lock file, so this never takes one from a desk that runs.
        lock_->removeStaleLockFile();
    }
    lock_.reset();
    if (!holder_) {
        // Held, but by whom cannot be read: the same question, without a number.
        holder_ = FolderHolder{};
    }
    if (question.ask(*holder_) == SecondStartAnswer::quit) {
        outcome_ = Outcome::quit;
        return;
    }
    outcome_ = Outcome::readOnly;
    logNotice_ = QStringLiteral("Another Quendal holds these settings%1: this desk plays read-only, and nothing it "
                                "does is stored.")
                     .arg(inParentheses(holderName(*holder_)));
}

FolderClaim::~FolderClaim() = default;

} // namespace quendal::application
