#include "quendal/app/App.h"
#include "quendal/app/testing/ShellFakes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace quendal::app {
namespace {

using testing::RecordingMessages;
using testing::ScriptedLogFileChooser;
using testing::TestApp;

TEST(App, CarriesVersionOneNineZeroAsADevelopmentStage)
{
    EXPECT_EQ(App::kVersion.major, 1);
    EXPECT_EQ(App::kVersion.minor, 9);
    EXPECT_EQ(App::kVersion.bug, 0);
    EXPECT_EQ(App::kVersion.stage, AppVersion::Stage::development);
    EXPECT_EQ(static_cast<int>(App::kVersion.stage), 0);
    EXPECT_EQ(App::kVersion.nonRelease, 0);
    EXPECT_EQ(App::shortVersion(), QStringLiteral("1.9.0"));
}

TEST(App, StartsWithTipsOnNoWindowsOpenNoLogFileAndDarkLamps)
{
    TestApp t;
    EXPECT_TRUE(t.app.showTT());
    EXPECT_FALSE(t.app.windowIsOpenLog());
    EXPECT_FALSE(t.app.windowIsOpenAbout());
    EXPECT_FALSE(t.app.windowIsOpenManual());
    EXPECT_FALSE(t.app.logFile().has_value());
    for (int dimmer = 1; dimmer <= 24; ++dimmer) {
        EXPECT_EQ(t.app.level.level(dimmer), 0);
    }
}

TEST(App, OpenHandlerMakesTheStoreInTheGivenFolderUnderTheApplicationName)
{
    TestApp t;
    const auto& file = t.app.preferences().preferencesFile();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->parent_path(), std::filesystem::path(t.folder().toStdString()));
    EXPECT_EQ(file->filename(), std::filesystem::path("org.quendal.Quendal.xml"));
}

TEST(App, PreferencesWrittenDuringTheRunReachTheFileWhenTheAppGoes)
{
    RecordingMessages messages;
    ScriptedLogFileChooser chooser;
    QTemporaryDir folder;
    {
        App app(messages, chooser);
        app.Event_Open(folder.path().toStdString());
        app.preferences().integerValue("window.main.left", 20);
    }
    const QString written = testing::readTextFile(folder.filePath(QStringLiteral("org.quendal.Quendal.xml")));
    EXPECT_TRUE(written.contains(QStringLiteral("window.main.left"))) << written.toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(App, ShowsTheStoresMessagesInTheMessageDialog)
{
    RecordingMessages messages;
    ScriptedLogFileChooser chooser;
    {
        App app(messages, chooser);
        app.Event_Open(std::nullopt);
    }
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0], QStringLiteral("Preferences folderitem is nil in cQZpreferencesManager/constructor."));
    EXPECT_EQ(messages.shown[1], QStringLiteral("Prefs file is nil in cQZpreferencesManager.save"));
}

TEST(App, SetLampRecordsTheLevelAndTellsTheStage)
{
    TestApp t;
    int changed = 0;
    t.app.level.lampChanged = [&changed](int dimmer) { changed = dimmer; };
    t.app.setLamp(7, 128);
    EXPECT_EQ(t.app.level.level(7), 128);
    EXPECT_EQ(changed, 7);
}

TEST(App, OpenFlagsAnnounceEachChangeOnce)
{
    TestApp t;
    QSignalSpy changes(&t.app, &App::openWindowsChanged);
    t.app.setWindowIsOpenLog(true);
    t.app.setWindowIsOpenLog(true);
    t.app.setWindowIsOpenAbout(true);
    t.app.setWindowIsOpenManual(true);
    t.app.setWindowIsOpenManual(false);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_TRUE(t.app.windowIsOpenLog());
    EXPECT_TRUE(t.app.windowIsOpenAbout());
    EXPECT_FALSE(t.app.windowIsOpenManual());
}

} // namespace
} // namespace quendal::app
