#include "PreferencesFixture.h"

#include "quendal/app/PreferencesFolder.h"

#include <cstdlib>
#include <optional>

namespace quendal::preferences_test {
namespace {

struct Environment {
    const char* name;
    const char* xdgConfigHome;
    const char* home;
    std::optional<fs::path> expected;
};

TEST(PreferencesLocation, ConfigFolderComesFromXdgConfigHomeOrHome)
{
    const std::vector<Environment> cases = {
        {"absolute XDG_CONFIG_HOME wins", "/srv/cfg", "/home/op", fs::path("/srv/cfg")},
        {"relative XDG_CONFIG_HOME is ignored", "cfg", "/home/op", fs::path("/home/op/.config")},
        {"empty XDG_CONFIG_HOME is ignored", "", "/home/op", fs::path("/home/op/.config")},
        {"unset XDG_CONFIG_HOME", nullptr, "/home/op", fs::path("/home/op/.config")},
        {"XDG_CONFIG_HOME alone", "/srv/cfg", nullptr, fs::path("/srv/cfg")},
        {"neither set", nullptr, nullptr, std::nullopt},
        {"empty HOME", nullptr, "", std::nullopt},
        {"relative XDG_CONFIG_HOME and no HOME", "cfg", nullptr, std::nullopt},
    };
    for (const Environment& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userConfigFolder(c.xdgConfigHome, c.home), c.expected);
    }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PreferencesLocation, DefaultStoreLivesInTheUsersConfigFolderCreatedOnSave)
{
    TemporaryFolder folder;
    const fs::path config = folder.path() / "not" / "yet" / "there";
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.string());
    std::vector<std::string> messages;
    {
        cQZpreferencesManager store(std::string(kApplicationIdentifier),
                                    [&](const std::string& message) { messages.push_back(message); });
        store.integerValue("artnet.universe", 5);
    }
    EXPECT_TRUE(messages.empty());
    cQZpreferencesManager reopened(std::string(kApplicationIdentifier), config, {});
    EXPECT_EQ(reopened.integerValue("artnet.universe"), 5);
    EXPECT_TRUE(fs::exists(config / "org.quendal.Quendal.xml"));
}

struct StoreName {
    const char* given;
    const char* fileName;
};

using PreferencesFileName = PreferencesTest;

TEST_F(PreferencesFileName, XmlSuffixIsAddedOnlyWhenMissingInAnyCase)
{
    const std::vector<StoreName> cases = {
        {"org.quendal.Quendal", "org.quendal.Quendal.xml"},
        {"settings.xml", "settings.xml"},
        {"Settings.XML", "Settings.XML"},
        {"settings.xMl", "settings.xMl"},
        {"settingsxml", "settingsxml.xml"},
        {"settings.xm", "settings.xm.xml"},
        {"settings.xml.bak", "settings.xml.bak.xml"},
        {"xml", "xml.xml"},
        {".xml", ".xml"},
    };
    for (const StoreName& c : cases) {
        SCOPED_TRACE(c.given);
        auto store = openStore(c.given);
        ASSERT_TRUE(store->preferencesFile());
        EXPECT_EQ(*store->preferencesFile(), folder.path() / c.fileName);
        store->booleanValue("written", true);
        store.reset();
        EXPECT_TRUE(fs::is_regular_file(folder.path() / c.fileName));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreferencesFileName, ExistingFileIsFoundUnderAnUpperCaseSuffix)
{
    writeFile(folder.path() / "Desk.XML", "<prefs version=\"1.0\"><value key=\"artnet.net\">6</value></prefs>");
    auto store = openStore("Desk.XML");
    EXPECT_EQ(store->integerValue("artnet.net"), 6);
    EXPECT_FALSE(fs::exists(folder.path() / "Desk.XML.xml"));
}

} // namespace
} // namespace quendal::preferences_test
