#include "PreferencesFixture.h"

#include <cstdint>
#include <limits>

namespace quendal::preferences_test {
namespace {

std::vector<pugi::xml_node> valueElements(const pugi::xml_node& parent)
{
    std::vector<pugi::xml_node> elements;
    for (const pugi::xml_node& child : parent.children())
        if (child.type() == pugi::node_element)
            elements.push_back(child);
    return elements;
}

using PreferencesFileFormat = PreferencesTest;

TEST_F(PreferencesFileFormat, FirstRunWritesPrefsRootWithKeysInFirstWrittenOrderOnlyAtExit)
{
    auto store = openStore();
    EXPECT_FALSE(store->hasKey("window.main.left"));
    store->integerValue("window.main.left", 20);
    store->integerValue("window.main.top", 20);
    store->stringValue("lanbox.ip.address", "10.0.0.5");
    store->integerValue("window.main.left", 35); // rewritten: keeps its first place
    EXPECT_FALSE(fs::exists(file())) << "nothing may reach the disk before the store goes";

    store.reset();

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(file()).find('\n'), std::string::npos) << "the store adds no line breaks";
    const pugi::xml_document saved = parseSavedFile();
    const pugi::xml_node root = saved.document_element();
    EXPECT_STREQ(root.name(), "prefs");
    EXPECT_STREQ(root.attribute("version").value(), "1.0");
    const auto values = valueElements(root);
    ASSERT_EQ(values.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"window.main.left", "35"}, {"window.main.top", "20"}, {"lanbox.ip.address", "10.0.0.5"}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_STREQ(values[i].name(), "value");
        EXPECT_EQ(values[i].attribute("key").value(), expected[i].first);
        ASSERT_EQ(values[i].first_child().type(), pugi::node_pcdata);
        EXPECT_EQ(values[i].first_child().value(), expected[i].second);
    }
}

TEST_F(PreferencesFileFormat, EveryTypeReadsBackExactlyAfterARestart)
{
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    {
        auto store = openStore();
        store->stringValue("lanbox.ip.address", "192.168.0.40");
        store->stringValue("note.spaces", "   ");
        store->stringValue("note.markup", "<a & 'b'>");
        store->integerValue("artnet.startaddress", 488);
        store->integerValue("int.lowest", lowest);
        store->integerValue("int.highest", highest);
        store->integerValue("window.log.left", -1280);
        store->booleanValue("lanbox.always.connect", true);
        store->booleanValue("flag.off", false);
    }
    auto store = openStore();
    EXPECT_EQ(store->stringValue("lanbox.ip.address"), "192.168.0.40");
    EXPECT_EQ(store->stringValue("note.spaces"), "   ");
    EXPECT_EQ(store->stringValue("note.markup"), "<a & 'b'>");
    EXPECT_EQ(store->integerValue("artnet.startaddress"), 488);
    EXPECT_EQ(store->integerValue("int.lowest"), lowest);
    EXPECT_EQ(store->integerValue("int.highest"), highest);
    EXPECT_EQ(store->integerValue("window.log.left"), -1280);
    EXPECT_TRUE(store->booleanValue("lanbox.always.connect"));
    EXPECT_FALSE(store->booleanValue("flag.off"));
    EXPECT_EQ(store->stringValue("flag.off"), "0");
    EXPECT_EQ(store->stringValue("lanbox.always.connect"), "1");
    EXPECT_TRUE(messages.empty());
}

TEST_F(PreferencesFileFormat, FirstOfTwoElementsForOneKeyIsReadAndUpdatedTheSecondKept)
{
    writeFile(file(), "<prefs version=\"1.0\"><value key=\"artnet.net\">3</value>"
                      "<value key=\"artnet.net\">9</value></prefs>");
    auto store = openStore();
    EXPECT_EQ(store->integerValue("artnet.net"), 3);
    store->integerValue("artnet.net", 4);
    EXPECT_EQ(store->integerValue("artnet.net"), 4);
    store.reset();

    const pugi::xml_document saved = parseSavedFile();
    const auto values = valueElements(saved.document_element());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_STREQ(values[0].text().get(), "4");
    EXPECT_STREQ(values[1].text().get(), "9");
}

TEST_F(PreferencesFileFormat, AWriteToAnEmptyValueElementFillsItInsteadOfAddingOneThatIsNeverRead)
{
    writeFile(file(), "<prefs version=\"1.0\"><value key=\"lanbox.ip.address\"/></prefs>");
    auto store = openStore();
    EXPECT_EQ(store->stringValue("lanbox.ip.address"), "");

    store->stringValue("lanbox.ip.address", "10.0.0.9");
    EXPECT_EQ(store->stringValue("lanbox.ip.address"), "10.0.0.9");
    store.reset();

    EXPECT_TRUE(messages.empty());
    const pugi::xml_document saved = parseSavedFile();
    const auto values = valueElements(saved.document_element());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_STREQ(values[0].attribute("key").value(), "lanbox.ip.address");
    EXPECT_STREQ(values[0].text().get(), "10.0.0.9");
}

TEST_F(PreferencesFileFormat, HandEditedFileIsSearchedWholeAndKeepsItsComments)
{
    writeFile(file(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- tuned for the studio rig -->\n"
                      "<prefs version=\"1.0\">\n"
                      "  <window><value key=\"window.main.left\">15</value></window>\n"
                      "  <value key=\"artnet.universe\">2</value>\n"
                      "  <value key=\"note\"><!-- no text yet -->x</value>\n"
                      "</prefs>\n");
    auto store = openStore();
    EXPECT_EQ(store->integerValue("window.main.left"), 15) << "a value element matches wherever it stands";
    EXPECT_EQ(store->integerValue("artnet.universe"), 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(store->stringValue("note"), "") << "a comment is not the value's text";
    EXPECT_TRUE(messages.empty()) << "reported once the window is open, not at the read";
    store->reportUnreadableValues();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("note"), std::string::npos) << messages[0];
    messages.clear();
    store->integerValue("artnet.universe", 3);
    store->integerValue("artnet.net", 1);
    store.reset();

    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(file().c_str(), pugi::parse_default | pugi::parse_comments));
    EXPECT_STREQ(saved.first_child().value(), " tuned for the studio rig ");
    const pugi::xml_node root = saved.document_element();
    EXPECT_STREQ(root.child("window").child("value").text().get(), "15");
    EXPECT_STREQ(root.find_child_by_attribute("value", "key", "artnet.universe").text().get(), "3");
    EXPECT_STREQ(root.last_child().attribute("key").value(), "artnet.net");
    EXPECT_STREQ(root.last_child().text().get(), "1");
}

TEST_F(PreferencesFileFormat, SavingThroughALinkUpdatesTheLinkedFile)
{
    const fs::path real = folder.path() / "dotfiles" / "quendal.xml";
    fs::create_directories(real.parent_path());
    writeFile(real, "<prefs version=\"1.0\"><value key=\"artnet.net\">1</value></prefs>");
    fs::create_symlink(real, file());

    auto store = openStore();
    EXPECT_EQ(store->integerValue("artnet.net"), 1);
    store->integerValue("artnet.net", 2);
    store.reset();

    EXPECT_TRUE(fs::is_symlink(file()));
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(real.c_str()));
    EXPECT_STREQ(saved.document_element().child("value").text().get(), "2");
}

} // namespace
} // namespace quendal::preferences_test
