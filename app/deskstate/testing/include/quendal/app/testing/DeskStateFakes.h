#pragma once

#include "quendal/testing/TemporaryFolder.h"
#include "quendal/app/DeskStateKeeper.h"

#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::app::testing {

namespace fs = std::filesystem;

using quendal::testing::readFile;
using quendal::testing::TemporaryFolder;
using quendal::testing::writeFile;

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

// Keeps what the keeper says in the background: the log's lines and the window's notice.
class RecordingDeskStateNotices final : public DeskStateNotices {
public:
    std::vector<std::string> lines;
    // The notice the window shows now, and every change of it in order.
    std::string notice;
    std::vector<std::string> noticeChanges;

    void logNotice(const std::string& line) override { lines.push_back(line); }
    void showNotice(const std::string& text) override
    {
        notice = text;
        noticeChanges.push_back(text);
    }
};

} // namespace quendal::app::testing
