#include "quendal/app/PreferencesFolder.h"

#include <cstdlib>

namespace quendal {

std::optional<std::filesystem::path> userConfigFolder(const char* xdgConfigHome, const char* home)
{
    // A relative XDG_CONFIG_HOME is invalid and must be ignored, not resolved against
    // whatever folder the program happens to start in.
    if (xdgConfigHome != nullptr) {
        std::filesystem::path xdg(xdgConfigHome);
        if (xdg.is_absolute())
            return xdg;
    }
    if (home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".config";
    return std::nullopt;
}

std::optional<std::filesystem::path> userConfigFolder()
{
    return userConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string preferencesFileName(std::string name)
{
    constexpr std::string_view suffix = ".xml";
    bool hasSuffix = name.size() >= suffix.size();
    for (std::size_t i = 0; hasSuffix && i < suffix.size(); ++i) {
        // ASCII folding on purpose: the locale must not decide whether "XML" is ".xml".
        char c = name[name.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        hasSuffix = c == suffix[i];
    }
    if (!hasSuffix)
        name += suffix;
    return name;
}

} // namespace quendal
