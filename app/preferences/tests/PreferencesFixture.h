#pragma once

#include "quendal/app/cQZpreferencesManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::preferences_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh folder under /tmp for each test, removed with everything in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "quendal-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A store in a temporary folder whose messages are collected for the test to read.
class PreferencesTest : public ::testing::Test {
protected:
    std::unique_ptr<cQZpreferencesManager> openStore(const std::string& name = std::string(kApplicationIdentifier))
    {
        return std::make_unique<cQZpreferencesManager>(
            name, folder.path(), [this](const std::string& message) { messages.push_back(message); });
    }

    fs::path file() const { return folder.path() / (std::string(kApplicationIdentifier) + ".xml"); }

    // The saved file as a document, for checking its structure rather than its spelling.
    pugi::xml_document parseSavedFile() const
    {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_file(file().c_str());
        EXPECT_TRUE(result) << result.description() << " in:\n" << readFile(file());
        return document;
    }

    // Everything in the settings folder, sorted, to show what a save left behind.
    std::vector<fs::path> folderEntries() const
    {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            entries.push_back(entry.path());
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    TemporaryFolder folder;
    std::vector<std::string> messages;
};

inline constexpr const char* kNotTextNode = "Node is not an textNode cQZpreferencesManager/getTextNode.";
inline constexpr const char* kSaveFailed = "Exception in cQZpreferencesManager.save";

} // namespace quendal::preferences_test
