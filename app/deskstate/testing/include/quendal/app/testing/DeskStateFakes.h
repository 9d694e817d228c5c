#pragma once

#include "quendal/app/DeskStateKeeper.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::app::testing {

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
        std::string pattern = (fs::temp_directory_path() / "quendal-deskstate-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Answers the keeper's questions from queues the test fills, and records its messages.
class ScriptedDeskStateDialogs final : public DeskStateDialogs {
public:
    std::deque<std::optional<fs::path>> filesToOpen;
    std::deque<std::optional<fs::path>> filesToSave;
    bool confirmLive = false;
    std::vector<fs::path> confirmationsAsked;
    std::vector<std::string> messages;

    std::optional<fs::path> chooseStateToOpen() override { return take(filesToOpen); }
    std::optional<fs::path> chooseWhereToSaveState() override { return take(filesToSave); }
    bool confirmOpeningWhileLive(const fs::path& file) override
    {
        confirmationsAsked.push_back(file);
        return confirmLive;
    }
    void showMessage(const std::string& message) override { messages.push_back(message); }

private:
    static std::optional<fs::path> take(std::deque<std::optional<fs::path>>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<fs::path> next = queue.front();
        queue.pop_front();
        return next;
    }
};

} // namespace quendal::app::testing
