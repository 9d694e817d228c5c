#include "PreferencesFileOperations.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendal::preferences_files {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel itself follows before it calls the chain a loop.
constexpr int kMostLinksFollowed = 40;
// A clash on a fresh random name means something else is creating files there too.
constexpr int kTemporaryNameAttempts = 100;

bool writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The path that holds the data of `file`: the end of its chain of links, whether or not
// that end exists yet. Empty for a chain that loops or cannot be read.
std::optional<fs::path> followLinks(fs::path file)
{
    for (int hop = 0; hop <= kMostLinksFollowed; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(file, error)))
            return file;
        const fs::path next = fs::read_symlink(file, error);
        if (error)
            return std::nullopt;
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return std::nullopt;
}

std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return ".tmp-" + std::to_string(::getpid()) + '-' + std::to_string(counter++) + '-'
           + std::to_string(static_cast<unsigned long long>(ticks) % 1000000007ULL);
}

// Creates a temporary file beside `target` under a name nobody else holds: exclusively,
// never through a link, so a link planted at a predictable name cannot redirect the write
// and two programs saving at once cannot share one file.
int createTemporaryBeside(const fs::path& target, fs::path& temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = fs::path(target).concat(uniqueSuffix());
        // The user's alone from the start: the text is never readable by others, not even
        // for the moment before its final mode is set.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// What a new file would get from open(): the usual mode under the user's umask. Read by
// setting it and putting it back, which is safe on the one thread that writes files.
mode_t usualMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file takes the old one's owner, and the mode `access` asks for. The owner only
// where we may give it; a file we cannot give back keeps ours.
void setOwnerAndMode(int fd, const fs::path& target, app::FileAccess access)
{
    struct stat old{};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not ours to give away; the mode below still applies.
    }
    if (access == app::FileAccess::ownerOnly) {
        // Made so at creation; a file that was readable by others is not any more.
        return;
    }
    ::fchmod(fd, replacing ? old.st_mode & 07777 : usualMode());
}

void syncFolder(const fs::path& folder)
{
    // The rename itself is durable only once the folder is synced; the file is complete
    // either way, so a failure here is not worth reporting.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

// Renames without ever replacing what stands at `to`. Answers 0 or an errno value.
int renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link fails just as surely on a taken name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

} // namespace

bool replaceFile(const fs::path& file, const std::string& text, app::FileAccess access)
{
    // Writing through a link keeps a settings file that lives in a dotfiles repository
    // where it is, instead of replacing the link with a plain file.
    const std::optional<fs::path> target = followLinks(file);
    if (!target)
        return false;
    const fs::path folder = target->parent_path().empty() ? fs::path(".") : target->parent_path();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return false;

    fs::path temporary;
    const int fd = createTemporaryBeside(*target, temporary);
    if (fd < 0)
        return false;
    setOwnerAndMode(fd, *target, access);
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

RescueCopy moveToRescueCopy(const fs::path& file, int limit)
{
    RescueCopy copy;
    for (int number = 0; number < limit; ++number) {
        copy.path = fs::path(file).concat(".corrupt");
        if (number > 0)
            copy.path.concat("." + std::to_string(number));
        const int error = renameWithoutReplacing(file, copy.path);
        if (error == 0) {
            copy.moved = true;
            return copy;
        }
        // Only a taken name is worth another try; anything else fails the same way again.
        if (error != EEXIST && error != ENOTEMPTY)
            return copy;
    }
    return copy;
}

} // namespace quendal::preferences_files
