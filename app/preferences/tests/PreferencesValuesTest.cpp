#include "PreferencesFixture.h"

#include <cstdint>
#include <limits>

namespace quendal::preferences_test {
namespace {

using PreferencesValues = PreferencesTest;

struct StoredText {
    const char* name;
    const char* text;
    std::int64_t asInteger;
    bool asBoolean;
};

TEST_F(PreferencesValues, StoredTextReadsAsIntegerAndBoolean)
{
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    const std::vector<StoredText> cases = {
        {"plain integer", "4777", 4777, true},
        {"negative integer", "-17", -17, true},
        {"fraction truncates down", "12.7", 12, true},
        {"negative fraction truncates toward zero", "-3.9", -3, true},
        {"negative fraction above minus one", "-0.5", 0, true},
        {"leading space and plus sign", "  +42", 42, true},
        {"number followed by text", "20px", 20, true},
        {"exponent", "1.5e3", 1500, true},
        {"lowest 64-bit value", "-9223372036854775808", lowest, true},
        {"highest 64-bit value", "9223372036854775807", highest, true},
        {"too large clamps", "99999999999999999999", highest, true},
        {"too small clamps", "-1e300", lowest, true},
        {"word yes", "yes", 0, true},
        {"word true", "true", 0, true},
        {"one", "1", 1, true},
        {"zero", "0", 0, false},
        {"zero with a second digit", "00", 0, true},
        {"zero with a fraction", "0.0", 0, true},
        {"infinity is not a decimal number", "inf", 0, true},
        {"sign alone", "-", 0, true},
    };
    auto store = openStore();
    for (const StoredText& c : cases) {
        SCOPED_TRACE(c.name);
        store->stringValue("key", c.text);
        EXPECT_EQ(store->integerValue("key"), c.asInteger);
        EXPECT_EQ(store->booleanValue("key"), c.asBoolean);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreferencesValues, AbsentKeyReadsAsEmptyZeroFalseWithoutAMessage)
{
    auto store = openStore();
    store->integerValue("window.main.left", 20);
    EXPECT_FALSE(store->hasKey("window.main.top"));
    EXPECT_EQ(store->stringValue("window.main.top"), "");
    EXPECT_EQ(store->integerValue("window.main.top"), 0);
    EXPECT_FALSE(store->booleanValue("window.main.top"));
    EXPECT_FALSE(store->getTextNode("window.main.top"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreferencesValues, KeyWrittenTwiceHoldsOneElementWithTheSecondValue)
{
    auto store = openStore();
    store->integerValue("grand.master.sensitivity", 5);
    store->integerValue("grand.master.sensitivity", 8);
    EXPECT_EQ(store->integerValue("grand.master.sensitivity"), 8);
    store.reset();

    const pugi::xml_document saved = parseSavedFile();
    const pugi::xpath_node_set matches = saved.select_nodes("//value");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_STREQ(matches.first().node().text().get(), "8");
}

TEST_F(PreferencesValues, KeysWithQuotesOrQuerySyntaxAreMatchedLiterally)
{
    const std::vector<std::string> keys = {
        "it's",
        "say \"hi\"",
        "x' or '1'='1",
        "x\" or \"1\"=\"1",
        "']|//*|//*['",
        "$key",
        "a]b[c",
        "window.main.left ",
        "",
    };
    auto store = openStore();
    store->integerValue("window.main.left", 20);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key <" + keys[i] + ">");
        EXPECT_FALSE(store->hasKey(keys[i]));
        store->integerValue(keys[i], static_cast<std::int64_t>(100 + i));
        EXPECT_TRUE(store->hasKey(keys[i]));
        EXPECT_EQ(store->integerValue(keys[i]), static_cast<std::int64_t>(100 + i));
        EXPECT_EQ(store->integerValue("window.main.left"), 20);
    }
    EXPECT_TRUE(messages.empty());
    store.reset();

    auto reopened = openStore();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key <" + keys[i] + ">");
        EXPECT_EQ(reopened->integerValue(keys[i]), static_cast<std::int64_t>(100 + i));
    }
    EXPECT_EQ(reopened->integerValue("window.main.left"), 20);
    EXPECT_EQ(parseSavedFile().select_nodes("//value").size(), keys.size() + 1);
}

} // namespace
} // namespace quendal::preferences_test
