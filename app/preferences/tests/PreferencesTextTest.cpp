#include "PreferencesFixture.h"

namespace quendal::preferences_test {
namespace {

using namespace std::string_literals;

using PreferencesText = PreferencesTest;

constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr const char* kKeyRefused = "Key cannot be stored in XML in cQZpreferencesManager/writeText.";

struct StoredValue {
    const char* name;
    std::string written;
    std::string read;
};

TEST_F(PreferencesText, ValueReadsBackUnderOneRuleInTheRunAndAfterARestart)
{
    const std::string r = kReplacement;
    const std::vector<StoredValue> cases = {
        {"carriage return", "a\rb", "a\rb"},
        {"CRLF line ends", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"tab and line feed", "a\tb\nc", "a\tb\nc"},
        {"text beyond ASCII", "B\xC3\xBChne \xE2\x9C\x93", "B\xC3\xBChne \xE2\x9C\x93"},
        {"NUL does not cut the value short", "ab\0cd"s, "ab" + r + "cd"},
        {"escape sequence for a terminal", "\x1B[31mred", r + "[31mred"},
        {"byte that is not UTF-8", "x\xFFy", "x" + r + "y"},
        {"truncated character is one replacement", "\xE2\x82!", r + "!"},
        {"noncharacter U+FFFF", "\xEF\xBF\xBF", r},
    };
    auto store = openStore();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        store->stringValue("case." + std::to_string(i), cases[i].written);
        EXPECT_EQ(store->stringValue("case." + std::to_string(i)), cases[i].read);
    }
    store.reset();

    auto reopened = openStore();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(reopened->stringValue("case." + std::to_string(i)), cases[i].read);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreferencesText, KeyThatCannotBeStoredIsRefusedAndMatchesNothing)
{
    auto store = openStore();
    store->integerValue("lanbox.port", 4777);
    for (const std::string& key : {"lanbox.port\0x"s, "lanbox.port\0"s, "bad\x01key"s, "\xFFkey"s}) {
        SCOPED_TRACE(key);
        messages.clear();
        store->integerValue(key, 1);
        EXPECT_EQ(messages, std::vector<std::string>{kKeyRefused});
        EXPECT_FALSE(store->hasKey(key));
        EXPECT_EQ(store->integerValue(key), 0);
        EXPECT_EQ(store->integerValue("lanbox.port"), 4777) << "never the key before the NUL";
    }
    store.reset();
    EXPECT_EQ(parseSavedFile().select_nodes("//value").size(), 1u);
}

TEST_F(PreferencesText, KeyWithWhitespaceIsStoredExactly)
{
    const std::vector<std::string> keys = {"tab\there", "line\nfeed", "carriage\rreturn", " spaced "};
    {
        auto store = openStore();
        for (std::size_t i = 0; i < keys.size(); ++i)
            store->integerValue(keys[i], static_cast<std::int64_t>(i + 1));
    }
    auto store = openStore();
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->integerValue(keys[i]), static_cast<std::int64_t>(i + 1)) << keys[i];
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreferencesText, ValueWrittenOverCdataKeepsItsCarriageReturn)
{
    writeFile(file(), "<prefs version=\"1.0\"><value key=\"note\"><![CDATA[x < y]]></value></prefs>");
    auto store = openStore();
    EXPECT_EQ(store->stringValue("note"), "x < y");
    store->stringValue("note", "a\rb");
    store.reset();

    EXPECT_EQ(openStore()->stringValue("note"), "a\rb");
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreferencesText, HandEditedTextThatCannotBeStoredReadsAsItWillBeSaved)
{
    writeFile(file(), "<prefs version=\"1.0\"><value key=\"ref\">a&#1;b</value>"
                      "<value key=\"bytes\">\xFF</value></prefs>");
    auto store = openStore();
    EXPECT_EQ(store->stringValue("ref"), "a"s + kReplacement + "b");
    EXPECT_EQ(store->stringValue("bytes"), kReplacement);
    store.reset();

    auto reopened = openStore();
    EXPECT_EQ(reopened->stringValue("ref"), "a"s + kReplacement + "b");
    EXPECT_EQ(reopened->stringValue("bytes"), kReplacement);
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace quendal::preferences_test
