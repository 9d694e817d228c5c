#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

// Names the preferences file; a reverse-domain name so it cannot clash with other programs.
inline constexpr std::string_view kApplicationIdentifier = "org.quendal.Quendal";

// The per-user configuration folder: XDG_CONFIG_HOME when it is set and absolute, else
// HOME/.config. Empty when neither gives a folder. Takes the two variables' values (null
// when unset) so the choice can be checked without touching the process environment.
std::optional<std::filesystem::path> userConfigFolder(const char* xdgConfigHome, const char* home);

// The same, read from the environment.
std::optional<std::filesystem::path> userConfigFolder();

// The file name for a store name: ".xml" is added unless the name already ends in it, in
// any letter case.
std::string preferencesFileName(std::string name);

} // namespace quendal
