#pragma once

#include "quendal/testing/TemporaryFolder.h"
#include "quendal/app/cQZpreferencesManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::preferences_test {

namespace fs = std::filesystem;

using quendal::testing::readFile;
using quendal::testing::TemporaryFolder;
using quendal::testing::writeFile;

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
