#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quendal::app {

// The event log's lines, kept compactly for a show that runs all night: their UTF-8 text,
// each line followed by its line end, in large blocks of characters, plus a small
// reference per line. Appending never moves what is already stored, so it takes the same
// short time at the millionth line as at the first; drawing and saving read the text in
// place.
class LogStore {
public:
    // Lines go into blocks of this size; a longer line gets a block of its own.
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    LogStore();
    ~LogStore();
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    // One line, without a line end (a line feed inside would make two lines of one).
    void append(std::string_view line);
    void clear();

    std::size_t lineCount() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // Valid until the store is cleared.
    std::string_view line(std::size_t index) const;

    // The text of the lines from `first` up to `end` (or the last), each line followed by
    // "\n", handed to `write` in a few large pieces; stops with false as soon as `write` does.
    bool writeText(std::size_t first, std::size_t end, const std::function<bool(std::string_view)>& write) const;
    bool writeText(std::size_t first, const std::function<bool(std::string_view)>& write) const
    {
        return writeText(first, lineCount(), write);
    }
    // The size of that text from line 0.
    std::size_t textBytes() const { return textBytes_; }
    // The memory held beyond the text and its line ends: the line references and the unused
    // room of the blocks.
    std::size_t overheadBytes() const;

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };
    struct LineRef {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;
    };

    Block& blockWithRoomFor(std::size_t bytes);

    std::vector<Block> blocks_;
    // A deque grows without moving its elements, so a long log never copies its index.
    std::deque<LineRef> lines_;
    std::size_t textBytes_ = 0;
};

} // namespace quendal::app
