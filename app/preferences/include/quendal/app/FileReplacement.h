#pragma once

#include <filesystem>
#include <string>

// The preferences store's way of writing and rescuing a file, for the other files that live
// beside it: one set of rules about links, permissions and temporary files.
namespace quendal::app {

// Who may read the file once it is replaced. Either way the new text goes to a temporary
// file that only the user can read, made so before the first byte is written; the mode
// below is given to it before it takes the file's place.
enum class FileAccess {
    // The user alone (0600), whatever the file allowed before: the files beside the
    // preferences, which hold the remote access code.
    ownerOnly,
    // The replaced file's owner and mode, or what the umask allows for a new file: a file
    // of the user's own that is shared stays shared.
    asBefore,
};

// At every moment the file on disk is either the old version or the complete new one; a
// link is written through. False when the text could not be made durable.
bool replaceFileAtomically(const std::filesystem::path& file, const std::string& text, FileAccess access);

struct SetAsideCopy {
    std::filesystem::path path;
    bool moved = false;
};

// Moves a damaged file to the first free name of `file`.corrupt, `file`.corrupt.1, ...,
// never replacing an earlier copy.
SetAsideCopy setFileAside(const std::filesystem::path& file);

} // namespace quendal::app
