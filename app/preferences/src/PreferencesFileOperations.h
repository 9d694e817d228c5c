#pragma once

#include "quendal/app/FileReplacement.h"

#include <filesystem>
#include <optional>
#include <string>

// The file-system steps of the preferences store, kept apart from the XML so that the
// rules about links, permissions and temporary files live in one place.
namespace quendal::preferences_files {

// Replaces the data behind `file` with `text` so that at every moment the file on disk is
// either the old version or the complete new one. A link at `file` is written through,
// even when its target does not exist yet; the link itself stays. Answers false when the
// text could not be made durable; the previous data is then untouched and no temporary
// file is left behind. `access` says who may read the new file (see FileAccess).
bool replaceFile(const std::filesystem::path& file, const std::string& text, app::FileAccess access);

struct RescueCopy {
    // Where the file went, or where moving it failed.
    std::filesystem::path path;
    bool moved = false;
};

// Moves `file` to the first free name of `file`.corrupt, `file`.corrupt.1, ... up to
// `file`.corrupt.(limit - 1), never replacing an earlier copy.
RescueCopy moveToRescueCopy(const std::filesystem::path& file, int limit);

} // namespace quendal::preferences_files
