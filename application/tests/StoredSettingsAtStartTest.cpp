#include "ApplicationFixture.h"

#include "quendal/app/PreferencesFolder.h"
#include "quendal/ui/WindowPlacement.h"
#include "quendal/ui/tabs/ConnectTab.h"

#include <QFile>
#include <QLineEdit>

#include <string>
#include <vector>

namespace quendal::application {
namespace {

// Runs of the program on a preferences file as a user or a hand edit left it.
class StoredSettingsAtStart : public ApplicationFixture {
protected:
    // Ends the fixture's run (which writes its own file) and starts one on `values`, each a
    // `value` element's key and its content as it stands in the file.
    void startOn(const std::vector<std::pair<std::string, std::string>>& values)
    {
        run.reset();
        std::string text = "<?xml version=\"1.0\"?><prefs version=\"1.0\">";
        for (const auto& [key, content] : values) {
            text += "<value key=\"" + key + "\">" + content + "</value>";
        }
        text += "</prefs>";
        QFile file(folder.filePath(QString::fromLatin1(kApplicationIdentifier.data(),
                                                       static_cast<qsizetype>(kApplicationIdentifier.size())) +
                                   QStringLiteral(".xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();
        messages.shown.clear();
        start();
        // Whatever the opening left for the event loop, as the program's loop would run it.
        QCoreApplication::processEvents();
    }

    // The frame's top left on the main screen's available area, and the whole window where
    // the area is large enough.
    void expectTitleBarOnTheScreen() const
    {
        const QRect area = ui::mainScreenArea();
        const QRect frame = window().frameGeometry();
        EXPECT_TRUE(area.contains(frame.topLeft())) << frame.x() << "," << frame.y();
        if (frame.width() <= area.width()) {
            EXPECT_LE(frame.right(), area.right()) << frame.x();
        }
    }
};

TEST_F(StoredSettingsAtStart, ClearedFieldsAndEmptyValuesOpenWithTheDefaultsAndNoMessage)
{
    const std::vector<std::string> keys = {
        "window.main.left", "window.main.top",     "window.log.left",       "window.log.top",
        "artnet.net",       "artnet.subnet",       "artnet.universe",       "artnet.startaddress",
        "lanbox.port",      "lanbox.ip.address",   "lanbox.always.connect", "grand.master.sensitivity",
    };
    std::vector<std::pair<std::string, std::string>> empty;
    for (const std::string& key : keys) {
        empty.emplace_back(key, "");
    }
    startOn(empty);

    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(window().frameGeometry().topLeft(), ui::mainScreenArea().topLeft() + QPoint(20, 20));
    EXPECT_EQ(window().connectTab().LanBoxPortEF().text(), QStringLiteral("4777"));
    EXPECT_EQ(window().connectTab().LanBoxIPaddressEF().text(), QString()) << "a cleared address stays cleared";
}

TEST_F(StoredSettingsAtStart, MarkupInPlaceOfValuesIsReportedOnceAfterTheWindowIsOpen)
{
    startOn({{"window.main.left", "<b>300</b>"},
             {"window.main.top", "<b>200</b>"},
             {"lanbox.port", "<i>5000</i>"},
             {"lanbox.ip.address", "192.0.2.4"}});

    ASSERT_EQ(messages.shown.size(), 1) << messages.shown.join(QStringLiteral(" | ")).toStdString();
    const QString& message = messages.shown.front();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Node is not an textNode cQZpreferencesManager/getTextNode.")));
    for (const char* key : {"window.main.left", "window.main.top", "lanbox.port"}) {
        EXPECT_TRUE(message.contains(QLatin1String(key))) << key << " in: " << message.toStdString();
    }
    EXPECT_FALSE(message.contains(QStringLiteral("lanbox.ip.address")));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().frameGeometry().topLeft(), ui::mainScreenArea().topLeft() + QPoint(20, 20));
    EXPECT_EQ(window().connectTab().LanBoxPortEF().text(), QStringLiteral("4777"));
    EXPECT_EQ(window().connectTab().LanBoxIPaddressEF().text(), QStringLiteral("192.0.2.4"));
}

TEST_F(StoredSettingsAtStart, AMainWindowStoredFarOffEveryScreenOpensWithItsTitleBarOnTheScreen)
{
    struct Stored {
        const char* name;
        const char* left;
        const char* top;
    };
    const Stored cases[] = {
        {"largest int", "2147483647", "2147483647"},
        {"one below the smallest int, which a cut to int makes the largest", "-2147483649", "-2147483649"},
        {"smallest int", "-2147483648", "-2147483648"},
        {"beyond 64 bits", "99999999999999999999999", "-99999999999999999999999"},
        {"title bar above the screen", "40", "-20"},
        {"left of the screen by more than the window", "-5000", "100"},
    };
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.name);
        startOn({{"window.main.left", c.left}, {"window.main.top", c.top}});
        expectTitleBarOnTheScreen();
    }
}

} // namespace
} // namespace quendal::application
