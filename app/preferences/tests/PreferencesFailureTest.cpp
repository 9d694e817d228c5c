#include "PreferencesFixture.h"

#include <csignal>

#include <sys/resource.h>

namespace quendal::preferences_test {
namespace {

using PreferencesFailure = PreferencesTest;

bool mentions(const std::string& message, const fs::path& path)
{
    return message.find('"' + path.string() + '"') != std::string::npos;
}

// Caps the size of any file this process writes, for one test; writing past it fails with
// EFBIG instead of raising the signal that would end the test.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

struct DamagedFile {
    const char* name;
    const char* bytes;
};

TEST_F(PreferencesFailure, DamagedFileIsMovedAsideAndTheStoreStartsAfresh)
{
    const std::vector<DamagedFile> cases = {
        {"cut off mid-write", "<prefs version=\"1.0\"><value key=\"artnet.net\">3</val"},
        {"empty", ""},
        {"mismatched tags", "<prefs><value key=\"artnet.net\">3</prefs></value>"},
        {"not XML at all", "\x01\x02 binary junk"},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path corrupt = fs::path(file()).concat(".corrupt");
        fs::remove(corrupt);
        messages.clear();
        writeFile(file(), c.bytes);

        auto store = openStore();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(mentions(messages[0], file())) << messages[0];
        EXPECT_TRUE(mentions(messages[0], corrupt)) << messages[0];
        EXPECT_EQ(readFile(corrupt), c.bytes);
        EXPECT_FALSE(store->hasKey("artnet.net"));
        store->integerValue("artnet.subnet", 2);
        store.reset();

        EXPECT_EQ(messages.size(), 1u);
        const pugi::xml_document saved = parseSavedFile();
        const pugi::xml_node root = saved.document_element();
        EXPECT_STREQ(root.name(), "prefs");
        EXPECT_STREQ(root.attribute("version").value(), "1.0");
        EXPECT_EQ(saved.select_nodes("//value").size(), 1u);
        EXPECT_STREQ(root.find_child_by_attribute("value", "key", "artnet.subnet").text().get(), "2");
        EXPECT_EQ(readFile(corrupt), c.bytes);
    }
}

TEST_F(PreferencesFailure, EveryRescueCopyIsKeptAndTheMessageNamesTheOneUsed)
{
    const std::vector<std::string> damaged = {"<prefs><value key=\"artnet.net\">1",
                                              "<prefs><value key=\"artnet.net\">2",
                                              "<prefs><value key=\"artnet.net\">3"};
    const std::vector<fs::path> copies = {fs::path(file()).concat(".corrupt"),
                                          fs::path(file()).concat(".corrupt.1"),
                                          fs::path(file()).concat(".corrupt.2")};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(copies[i].filename().string());
        messages.clear();
        writeFile(file(), damaged[i]);
        openStore().reset();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(mentions(messages[0], copies[i])) << messages[0];
    }
    for (std::size_t i = 0; i < damaged.size(); ++i)
        EXPECT_EQ(readFile(copies[i]), damaged[i]) << copies[i];
}

TEST_F(PreferencesFailure, DamagedFileThatCannotBeMovedAsideIsLeftUntouched)
{
    const std::string damaged = "<prefs><value key=\"artnet.net\">3";
    writeFile(file(), damaged);
    // Every name a rescue copy may take is in use, and none of them may be replaced.
    fs::path last;
    for (int number = 0; number < cQZpreferencesManager::kRescueCopyLimit; ++number) {
        last = fs::path(file()).concat(number == 0 ? ".corrupt" : ".corrupt." + std::to_string(number));
        fs::create_symlink("occupied", last);
    }

    auto store = openStore();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(mentions(messages[0], file())) << messages[0];
    EXPECT_TRUE(mentions(messages[0], last)) << messages[0];
    store->integerValue("artnet.net", 4);
    EXPECT_EQ(store->integerValue("artnet.net"), 4);
    store.reset();

    EXPECT_EQ(readFile(file()), damaged);
    EXPECT_EQ(fs::read_symlink(last), "occupied");
}

TEST_F(PreferencesFailure, FailedWriteIsReportedAndLeavesThePreviousFileWhole)
{
    const std::string previous = "<prefs version=\"1.0\"><value key=\"artnet.net\">3</value></prefs>";
    writeFile(file(), previous);

    auto store = openStore();
    store->integerValue("artnet.net", 4);
    {
        // Too small for the new text: the write fails part-way, even for root.
        const ScopedFileSizeLimit limit(16);
        store->save();
    }
    EXPECT_EQ(messages, std::vector<std::string>{kSaveFailed});
    EXPECT_EQ(readFile(file()), previous);
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{file()}) << "no temporary file is left behind";

    messages.clear();
    store->save();
    EXPECT_TRUE(messages.empty());
    EXPECT_STREQ(parseSavedFile().document_element().child("value").text().get(), "4");
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{file()});
}

TEST_F(PreferencesFailure, FolderThatIsAFileIsReportedAtExitAndTheFileKept)
{
    const fs::path notAFolder = folder.path() / "config";
    writeFile(notAFolder, "someone else's data");

    auto store = std::make_unique<cQZpreferencesManager>(
        std::string(kApplicationIdentifier), notAFolder,
        [this](const std::string& message) { messages.push_back(message); });
    EXPECT_TRUE(messages.empty());
    store->integerValue("artnet.net", 1);
    EXPECT_EQ(store->integerValue("artnet.net"), 1);
    store.reset();

    EXPECT_EQ(messages, std::vector<std::string>{kSaveFailed});
    EXPECT_EQ(readFile(notAFolder), "someone else's data");
}

TEST_F(PreferencesFailure, UnreadableFileIsReportedAndNeverReplaced)
{
    // The file name taken by a folder: it cannot be read, and must not be clobbered.
    fs::create_directories(file() / "keep");

    auto store = openStore();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(mentions(messages[0], file())) << messages[0];
    store->integerValue("artnet.net", 1);
    EXPECT_EQ(store->integerValue("artnet.net"), 1);
    store.reset();

    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(fs::is_directory(file() / "keep"));
}

TEST_F(PreferencesFailure, ForeignRootReadsAsAbsentAndIsNeverWrittenBack)
{
    const std::string foreign = "<?xml version=\"1.0\"?>\n<!-- another program's settings -->\n"
                                "<settings><value key=\"artnet.net\">7</value></settings>\n";
    writeFile(file(), foreign);

    auto store = openStore();
    EXPECT_EQ(messages, std::vector<std::string>{"No root element in cQZpreferencesManager/constructor."});
    EXPECT_FALSE(store->hasKey("artnet.net"));
    EXPECT_EQ(store->integerValue("artnet.net"), 0);
    store->integerValue("artnet.net", 8);
    EXPECT_EQ(store->integerValue("artnet.net"), 8);
    EXPECT_FALSE(store->hasKey("artnet.subnet"));
    store->integerValue("artnet.subnet", 2);
    EXPECT_TRUE(store->hasKey("artnet.subnet"));
    EXPECT_EQ(store->integerValue("artnet.subnet"), 2);
    store.reset();

    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(readFile(file()), foreign);
}

TEST_F(PreferencesFailure, UnresolvedFolderGivesAWorkingStoreThatIsNeverSaved)
{
    auto store = std::make_unique<cQZpreferencesManager>(
        std::string(kApplicationIdentifier), std::nullopt,
        [this](const std::string& message) { messages.push_back(message); });
    EXPECT_EQ(messages,
              std::vector<std::string>{"Preferences folderitem is nil in cQZpreferencesManager/constructor."});
    EXPECT_FALSE(store->preferencesFile());
    EXPECT_FALSE(store->hasKey("window.main.left"));
    EXPECT_EQ(store->integerValue("window.main.left"), 0);
    store->integerValue("window.main.left", 20);
    EXPECT_EQ(store->integerValue("window.main.left"), 20);
    messages.clear();
    store.reset();

    EXPECT_EQ(messages, std::vector<std::string>{"Prefs file is nil in cQZpreferencesManager.save"});
}

// A second desk on a folder another holds: it reads the settings and plays with changes
// of its own, but the file stays byte for byte as the other desk left it, and a damaged one
// is not moved aside under the other's feet.
TEST_F(PreferencesFailure, ReadOnlyStoreReadsButNeverWritesOrMovesTheFile)
{
    const auto openReadOnly = [this] {
        return std::make_unique<cQZpreferencesManager>(
            std::string(kApplicationIdentifier), folder.path(),
            [this](const std::string& message) { messages.push_back(message); },
            cQZpreferencesManager::Access::readOnly);
    };
    const std::string held = "<prefs version=\"1.0\"><value key=\"remote.code\">123456</value></prefs>\n";
    writeFile(file(), held);
    auto store = openReadOnly();
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_EQ(store->stringValue("remote.code"), "123456");
    store->stringValue("remote.code", "654321");
    store->integerValue("window.main.left", 40);
    EXPECT_EQ(store->stringValue("remote.code"), "654321") << "changes hold for the run";
    store->save();
    store.reset();
    EXPECT_EQ(readFile(file()), held);
    EXPECT_TRUE(messages.empty());

    const std::string damaged = "<prefs><value key=\"artnet.net\">3";
    writeFile(file(), damaged);
    store = openReadOnly();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(mentions(messages[0], file())) << messages[0];
    EXPECT_NE(messages[0].find("is left as it is"), std::string::npos) << messages[0];
    store.reset();
    EXPECT_EQ(readFile(file()), damaged);
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{file()}) << "no rescue copy, no temporary file";
}

} // namespace
} // namespace quendal::preferences_test
