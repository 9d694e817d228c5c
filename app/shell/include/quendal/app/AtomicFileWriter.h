#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <sys/types.h>

namespace quendal::app {

// The calls that put bytes on the disk, kept apart so that a test can make them fail the
// way a full disk does, part-way through a write.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
};

// The calls of the running system.
FileSystemCalls& systemFileCalls();

// Replaces a file's content as a whole or not at all. The bytes go to a temporary file
// beside it, which is synced to the disk and only then renamed over it; until the rename
// the earlier file is untouched, whatever fails. Unlike a buffered file, every failing
// call is seen: a full disk that shows only when buffered bytes are flushed or synced
// still fails the commit.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString path, FileSystemCalls& calls = systemFileCalls());
    // Removes the temporary file unless the commit renamed it.
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open();
    bool write(QByteArrayView bytes);
    bool commit();

    // The system's reason for the first failure.
    const QString& errorString() const { return error_; }

private:
    bool fail(int errorNumber);
    void discard();

    QString path_;
    FileSystemCalls& calls_;
    QByteArray temporaryPath_;
    int fd_ = -1;
    bool failed_ = false;
    QString error_;
};

} // namespace quendal::app
