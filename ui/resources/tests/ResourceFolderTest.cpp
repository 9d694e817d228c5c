/*
 * Tests the rule that picks the resource folder. resourceFolderFor is checked against a table of
 * cases, and resourceFolder against the environment variable. Without an override, the folder is
 * share/quendal under the program folder's parent; a non-empty override wins and is cleaned.
 */
#include "quendal/ui/ResourceFolder.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>
#include "quendal/testing/NamedCases.h"

namespace quendal::ui {
namespace {

struct FolderCase {
    const char* name;
    const char* overrideFolder;
    const char* programFolder;
    const char* expected;
};

// gtest prints a failing case by its name instead of dumping its bytes.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// For example, /work/build/bin goes up to /work/build and adds share/quendal. A trailing slash on
// the program folder changes nothing, and an override has its doubled slashes, dot parts and
// trailing slash removed.
const FolderCase kFolderCases[] = {
    {"BuildTree", "", "/work/build/bin", "/work/build/share/quendal"},
    {"InstallPrefix", "", "/usr/local/bin", "/usr/local/share/quendal"},
    {"ProgramFolderWithTrailingSlash", "", "/opt/q/bin/", "/opt/q/share/quendal"},
    {"OverrideWins", "/tmp/pictures", "/usr/bin", "/tmp/pictures"},
    {"OverrideIsCleaned", "/tmp//pictures/./", "/usr/bin", "/tmp/pictures"},
};

class ResourceFolderRule : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ResourceFolderRule, ChoosesTheFolder)
{
    const FolderCase& c = GetParam();
    EXPECT_EQ(resourceFolderFor(c.overrideFolder, c.programFolder).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceFolderRule, ::testing::ValuesIn(kFolderCases),
                         quendal::testing::caseName);

TEST(ResourceFolder, TheEnvironmentVariableOverridesTheProgramsFolder)
{
    qputenv(kResourceFolderVariable, "/tmp/elsewhere/");
    // The override's trailing slash is gone in the answer.
    EXPECT_EQ(resourceFolder(), "/tmp/elsewhere");
    qunsetenv(kResourceFolderVariable);
    EXPECT_EQ(resourceFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quendal"));
    // An empty value must behave like an unset variable, not name a folder.
    qputenv(kResourceFolderVariable, "");
    EXPECT_EQ(resourceFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quendal"))
        << "an empty setting counts as unset";
}

} // namespace
} // namespace quendal::ui
