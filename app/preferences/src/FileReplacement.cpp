#include "quendal/app/FileReplacement.h"

#include "PreferencesFileOperations.h"
#include "quendal/app/cQZpreferencesManager.h"

namespace quendal::app {

bool replaceFileAtomically(const std::filesystem::path& file, const std::string& text, FileAccess access)
{
    return preferences_files::replaceFile(file, text, access);
}

SetAsideCopy setFileAside(const std::filesystem::path& file)
{
    const preferences_files::RescueCopy copy =
        preferences_files::moveToRescueCopy(file, quendal::cQZpreferencesManager::kRescueCopyLimit);
    return {copy.path, copy.moved};
}

} // namespace quendal::app
