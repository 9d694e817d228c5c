#include "quendal/app/App.h"
#include "quendal/app/LogFileFormat.h"
#include "quendal/app/testing/ShellFakes.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace quendal::app {
namespace {

using testing::readTextFile;
using testing::TestApp;

QString systemHeader()
{
    return logFileHeader(TestApp::fixedTime(), QLocale::system());
}

TEST(LogFileHeader, NamesTheDateAndTimeInTheLocalesLongFormatsThenARule)
{
    const QDateTime created(QDate(2024, 3, 5), QTime(21, 7, 3), QTimeZone::utc());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(logFileHeader(created, english).toStdString(),
              "Quendal log file. Created Tuesday, March 5, 2024, at 9:07:03 PM UTC\n"
              "\n"
              "\n"
              "***************\n"
              "\n");
}

TEST(LogFileHeader, FollowsTheLocaleItIsGiven)
{
    const QDateTime created(QDate(2024, 3, 5), QTime(21, 7, 3), QTimeZone::utc());
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(logFileHeader(created, german)
                    .startsWith(QStringLiteral("Quendal log file. Created Dienstag, 5. März 2024, at 21:07:03")));
}

TEST(LogFileType, OffersTheTextTypeWithItsExtensionsAsTheOnlyFilter)
{
    EXPECT_EQ(textFileFilter().toStdString(),
              "Text (*.asc *.ascii *.bas *.c *.class *.cp *.cpp *.h *.hp *.hpp *.i3 *.java *.m2 *.m3 *.mak "
              "*.text *.txt)");
    EXPECT_EQ(kDefaultLogFileName, "Quendal Log File");
}

TEST(SaveLogFile, FirstSaveAsksForAFileAndWritesTheHeaderThenTheTextAsGiven)
{
    TestApp t;
    const QString file = t.path(QStringLiteral("first.txt"));
    t.chooser.answers = {file};
    EXPECT_EQ(t.app.SaveLogFile(QStringLiteral("Dimmer 1 set to 4\nRed shaft up\n")), LogSaveResult::saved);
    EXPECT_EQ(t.chooser.timesAsked, 1);
    EXPECT_EQ(t.app.logFile(), file);
    EXPECT_EQ(readTextFile(file), systemHeader() + QStringLiteral("Dimmer 1 set to 4\nRed shaft up\n"));
    EXPECT_TRUE(t.messages.shown.isEmpty());
}

TEST(SaveLogFile, LaterSavesReplaceTheChosenFileWithoutAsking)
{
    TestApp t;
    const QString file = t.path(QStringLiteral("log.txt"));
    t.chooser.answers = {file};
    ASSERT_EQ(t.app.SaveLogFile(QStringLiteral("a long first log\n")), LogSaveResult::saved);
    EXPECT_EQ(t.app.SaveLogFile(QStringLiteral("b\n")), LogSaveResult::saved);
    EXPECT_EQ(t.chooser.timesAsked, 1);
    EXPECT_EQ(readTextFile(file), systemHeader() + QStringLiteral("b\n"));
}

TEST(SaveLogFile, AnEmptyLogWritesTheHeaderAlone)
{
    TestApp t;
    const QString file = t.path(QStringLiteral("empty.txt"));
    t.chooser.answers = {file};
    ASSERT_EQ(t.app.SaveLogFile(QString()), LogSaveResult::saved);
    EXPECT_EQ(readTextFile(file), systemHeader());
    EXPECT_TRUE(readTextFile(file).endsWith(QStringLiteral("***************\n\n")));
}

TEST(SaveLogFile, ACancelledDialogWritesNothingAndKeepsNoFile)
{
    TestApp t;
    EXPECT_EQ(t.app.SaveLogFile(QStringLiteral("x\n")), LogSaveResult::cancelled);
    EXPECT_FALSE(t.app.logFile().has_value());
    EXPECT_TRUE(QDir(t.folder()).entryList({QStringLiteral("*.txt")}).isEmpty());
    EXPECT_TRUE(t.messages.shown.isEmpty());
}

TEST(SaveLogFile, AFileThatCannotBeWrittenIsReportedByNameAndReasonAndForgotten)
{
    TestApp t;
    const QString unwritable = t.path(QStringLiteral("no such folder/log.txt"));
    const QString good = t.path(QStringLiteral("good.txt"));
    t.chooser.answers = {unwritable, good};

    EXPECT_EQ(t.app.SaveLogFile(QStringLiteral("entry\n")), LogSaveResult::failed);
    EXPECT_FALSE(t.app.logFile().has_value());
    ASSERT_EQ(t.messages.shown.size(), 1);
    const QString message = t.messages.shown.front();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(unwritable))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("No such file or directory"), Qt::CaseInsensitive))
        << message.toStdString();

    // The next save asks again instead of failing on the same file.
    EXPECT_EQ(t.app.SaveLogFile(QStringLiteral("entry\n")), LogSaveResult::saved);
    EXPECT_EQ(t.chooser.timesAsked, 2);
    EXPECT_EQ(t.app.logFile(), good);
}

TEST(SaveLogFile, ReplacingAFileKeepsItsPermissionsAndLeavesNoOtherFile)
{
    TestApp t;
    const QString file = t.path(QStringLiteral("shared.txt"));
    t.chooser.answers = {file};
    ASSERT_EQ(t.app.SaveLogFile(QStringLiteral("first\n")), LogSaveResult::saved);
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, shared));
    const QStringList before = QDir(t.folder()).entryList(QDir::Files | QDir::Hidden);

    ASSERT_EQ(t.app.SaveLogFile(QStringLiteral("second\n")), LogSaveResult::saved);
    EXPECT_EQ(readTextFile(file), systemHeader() + QStringLiteral("second\n"));
    // Owner, group and others; the "user" bits only repeat the owner's or the others'.
    const QFileDevice::Permissions notUser(0x7077);
    EXPECT_EQ(QFile::permissions(file) & notUser, shared);
    EXPECT_EQ(QDir(t.folder()).entryList(QDir::Files | QDir::Hidden), before);
}

} // namespace
} // namespace quendal::app
