#include "quendal/app/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendal::app {

ssize_t FileSystemCalls::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int FileSystemCalls::fsync(int fd)
{
    return ::fsync(fd);
}

FileSystemCalls& systemFileCalls()
{
    static FileSystemCalls calls;
    return calls;
}

namespace {

// What a newly made file gets: the earlier file's permissions when there is one (a log
// shared with others stays shared), otherwise what the user's umask allows.
mode_t modeFor(const QByteArray& path)
{
    struct stat earlier {};
    if (::stat(path.constData(), &earlier) == 0) {
        return earlier.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(QString path, FileSystemCalls& calls) : path_(std::move(path)), calls_(calls) {}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::fail(int errorNumber)
{
    if (!failed_) {
        failed_ = true;
        error_ = QString::fromLocal8Bit(std::strerror(errorNumber));
    }
    discard();
    return false;
}

void AtomicFileWriter::discard()
{
    if (fd_ != -1) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporaryPath_.isEmpty()) {
        ::unlink(temporaryPath_.constData());
        temporaryPath_.clear();
    }
}

bool AtomicFileWriter::open()
{
    const QFileInfo target(path_);
    if (target.isDir()) {
        return fail(EISDIR);
    }
    const QByteArray finalPath = QFile::encodeName(path_);
    // In the same folder, so that the rename replaces the file on the same file system.
    QByteArray pattern = QFile::encodeName(target.dir().filePath(QStringLiteral(".") + target.fileName())) +
                         QByteArrayLiteral(".XXXXXX");
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ == -1) {
        return fail(errno);
    }
    temporaryPath_ = pattern;
    if (::fchmod(fd_, modeFor(finalPath)) != 0) {
        return fail(errno);
    }
    return true;
}

bool AtomicFileWriter::write(QByteArrayView bytes)
{
    if (failed_ || fd_ == -1) {
        return false;
    }
    const char* next = bytes.data();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = calls_.write(fd_, next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        if (written == 0) {
            return fail(ENOSPC);
        }
        next += written;
        left -= std::size_t(written);
    }
    return true;
}

bool AtomicFileWriter::commit()
{
    if (failed_ || fd_ == -1) {
        return false;
    }
    // A file system that reserves space late reports a full disk here, not at the write.
    if (calls_.fsync(fd_) != 0) {
        return fail(errno);
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        return fail(errno);
    }
    const QByteArray finalPath = QFile::encodeName(path_);
    if (::rename(temporaryPath_.constData(), finalPath.constData()) != 0) {
        return fail(errno);
    }
    temporaryPath_.clear();
    // The rename itself reaches the disk with the folder; a folder that cannot be synced
    // still holds the new file, so a failure here is not the save's.
    const int folder = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder != -1) {
        static_cast<void>(::fsync(folder));
        ::close(folder);
    }
    return true;
}

} // namespace quendal::app
