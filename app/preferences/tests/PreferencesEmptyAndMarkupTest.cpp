#include "PreferencesFixture.h"

#include <array>

namespace quendal::preferences_test {
namespace {

using PreferencesEmptyAndMarkup = PreferencesTest;

// Every key the program reads, as a user leaves them by clearing fields (or a hand edit).
constexpr std::array<const char*, 12> kEveryKey = {
    "window.main.left", "window.main.top",     "window.log.left",       "window.log.top",
    "artnet.net",       "artnet.subnet",       "artnet.universe",       "artnet.startaddress",
    "lanbox.port",      "lanbox.ip.address",   "lanbox.always.connect", "grand.master.sensitivity",
};

bool mentions(const std::string& message, const std::string& key)
{
    return message.find(key) != std::string::npos;
}

TEST_F(PreferencesEmptyAndMarkup, EmptyValuesReadAsEmptyTextAndAbsentNumbersWithoutAnyMessage)
{
    struct EmptyForm {
        const char* name;
        const char* element; // %s stands for the key
    };
    const EmptyForm forms[] = {
        {"self-closing", "<value key=\"%s\"/>"},
        {"open and close", "<value key=\"%s\"></value>"},
        {"empty CDATA", "<value key=\"%s\"><![CDATA[]]></value>"},
    };
    for (const EmptyForm& form : forms) {
        SCOPED_TRACE(form.name);
        std::string text = "<prefs version=\"1.0\">";
        for (const char* key : kEveryKey) {
            std::string element = form.element;
            element.replace(element.find("%s"), 2, key);
            text += element;
        }
        writeFile(file(), text + "</prefs>");
        messages.clear();

        auto store = openStore();
        for (const std::string key : kEveryKey) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(store->hasKey(key)) << "a number or a flag takes its default";
            EXPECT_TRUE(store->hasText(key)) << "a text is there, and empty";
            EXPECT_EQ(store->stringValue(key), "");
            EXPECT_EQ(store->integerValue(key), 0);
            EXPECT_FALSE(store->booleanValue(key));
        }
        store->reportUnreadableValues();
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_TRUE(store->unreadableKeys().empty());
    }
}

TEST_F(PreferencesEmptyAndMarkup, AValueWrittenEmptyDuringTheRunReadsAsEmptyTextNow)
{
    auto store = openStore();
    store->stringValue("lanbox.ip.address", "");
    store->integerValue("lanbox.port", 5000);
    store->stringValue("lanbox.port", "");

    for (const std::string key : {"lanbox.ip.address", "lanbox.port"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store->hasKey(key));
        EXPECT_TRUE(store->hasText(key));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreferencesEmptyAndMarkup, MarkupInPlaceOfTextIsReportedOnceInOneMessageThatNamesTheKeys)
{
    writeFile(file(), "<prefs version=\"1.0\">"
                      "<value key=\"window.main.left\"><b>20</b></value>"
                      "<value key=\"lanbox.ip.address\"><!-- typed later -->10.0.0.1</value>"
                      "<value key=\"lanbox.port\"><?port 4777?></value>"
                      "<value key=\"artnet.net\">3</value>"
                      "</prefs>");
    auto store = openStore();
    // Each read as the start-up makes them, some of them twice.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(store->hasKey("window.main.left"));
        EXPECT_FALSE(store->hasText("lanbox.ip.address"));
        EXPECT_EQ(store->stringValue("lanbox.ip.address"), "");
        EXPECT_EQ(store->integerValue("window.main.left"), 0);
    }
    EXPECT_EQ(store->integerValue("artnet.net"), 3);
    EXPECT_TRUE(messages.empty()) << "nothing before the window is open";

    store->reportUnreadableValues();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(kNotTextNode, 0), 0u) << messages[0];
    EXPECT_TRUE(mentions(messages[0], "window.main.left")) << messages[0];
    EXPECT_TRUE(mentions(messages[0], "lanbox.ip.address")) << messages[0];
    EXPECT_FALSE(mentions(messages[0], "lanbox.port")) << "not read yet";
    EXPECT_FALSE(mentions(messages[0], "artnet.net")) << messages[0];

    // Once reported, a key is not reported again; one found later is reported as found.
    messages.clear();
    EXPECT_EQ(store->integerValue("window.main.left"), 0);
    store->reportUnreadableValues();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(store->hasKey("lanbox.port"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(mentions(messages[0], "lanbox.port")) << messages[0];
    EXPECT_FALSE(mentions(messages[0], "window.main.left")) << messages[0];
    EXPECT_EQ(store->unreadableKeys(),
              (std::vector<std::string>{"window.main.left", "lanbox.ip.address", "lanbox.port"}));
}

TEST_F(PreferencesEmptyAndMarkup, AWriteReplacesMarkupAndIsWhatTheNextRunReads)
{
    writeFile(file(), "<prefs version=\"1.0\">"
                      "<value key=\"window.main.left\"><b>20</b><i>30</i></value>"
                      "<value key=\"lanbox.ip.address\"><!-- typed later -->10.0.0.1</value>"
                      "</prefs>");
    auto store = openStore();
    store->integerValue("window.main.left", 44);
    store->stringValue("lanbox.ip.address", "10.0.0.2");
    EXPECT_EQ(store->integerValue("window.main.left"), 44);
    EXPECT_EQ(store->stringValue("lanbox.ip.address"), "10.0.0.2");
    store->reportUnreadableValues();
    EXPECT_TRUE(messages.empty()) << "replaced before it was reported: " << messages.front();
    store.reset();

    auto reopened = openStore();
    EXPECT_EQ(reopened->integerValue("window.main.left"), 44);
    EXPECT_EQ(reopened->stringValue("lanbox.ip.address"), "10.0.0.2");
    EXPECT_EQ(parseSavedFile().select_nodes("//value").size(), 2u);
    reopened->reportUnreadableValues();
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace quendal::preferences_test
