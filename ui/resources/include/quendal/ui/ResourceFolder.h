#pragma once

#include <QString>

// Where the pictures and texts are found at run time. The program is bin/quendal under a
// prefix and its resources are share/quendal under the same prefix, both in the build tree
// and in an installation, so one relative rule serves both.
namespace quendal::ui {

// Set to a folder, this environment variable overrides the rule (tests use it).
inline constexpr char kResourceFolderVariable[] = "QUENDAL_RESOURCE_DIR";

// The folder for a given override (empty when unset) and the running program's folder.
QString resourceFolderFor(const QString& overrideFolder, const QString& programFolder);

// The folder for this process: the environment variable when set, else
// <program folder>/../share/quendal. Needs the application object to exist.
QString resourceFolder();

} // namespace quendal::ui
