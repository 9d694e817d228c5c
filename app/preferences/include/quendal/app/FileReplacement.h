#pragma once

#include <filesystem>
#include <string>

// The preferences store's way of writing and rescuing a file, for the other files that live
// beside it: one set of rules about links, permissions and temporary files.
namespace quendal::app {

// At every moment the file on disk is either the old version or the complete new one; a
// link is written through. False when the text could not be made durable.
bool replaceFileAtomically(const std::filesystem::path& file, const std::string& text);

struct SetAsideCopy {
    std::filesystem::path path;
    bool moved = false;
};

// Moves a damaged file to the first free name of `file`.corrupt, `file`.corrupt.1, ...,
// never replacing an earlier copy.
SetAsideCopy setFileAside(const std::filesystem::path& file);

} // namespace quendal::app
