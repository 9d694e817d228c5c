/*
 * Packs each appended line and its line end into the newest block with room, recording block,
 * offset and length in a per-line reference. Reading a line or writing a range points into the
 * blocks in place through those references; nothing stored is copied or moved afterwards. Clearing
 * drops every block and reference at once.
 */
#include "quendal/app/LogStore.h"

#include <algorithm>
#include <cstring>

namespace quendal::app {

LogStore::LogStore() = default;
LogStore::~LogStore() = default;

LogStore::Block& LogStore::blockWithRoomFor(std::size_t bytes)
{
    // A new block is opened when the last one's free room is smaller than the line plus its line
    // end, and the old block's remainder stays unused. Example: with 65530 of 65536 bytes used, a
    // 10-byte line needs 11, so a new 65536-byte block opens; a line of kBlockBytes + 10 bytes
    // needs 65547 and gets a block of exactly that size.
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < bytes) {
        Block block;
        block.capacity = static_cast<std::uint32_t>(std::max(bytes, kBlockBytes));
        // Not zero-filled: the pages of a block are touched only as lines fill it.
        block.bytes.reset(new char[block.capacity]);
        blocks_.push_back(std::move(block));
    }
    return blocks_.back();
}

void LogStore::append(std::string_view line)
{
    Block& block = blockWithRoomFor(line.size() + 1);
    char* at = block.bytes.get() + block.used;
    std::memcpy(at, line.data(), line.size());
    at[line.size()] = '\n';
    // The block index is the last one's because blockWithRoomFor always returns the back block;
    // the offset is taken before used advances.
    lines_.push_back(LineRef{static_cast<std::uint32_t>(blocks_.size() - 1), block.used,
                             static_cast<std::uint32_t>(line.size())});
    block.used += static_cast<std::uint32_t>(line.size() + 1);
    textBytes_ += line.size() + 1;
}

void LogStore::clear()
{
    blocks_.clear();
    blocks_.shrink_to_fit();
    lines_.clear();
    lines_.shrink_to_fit();
    textBytes_ = 0;
}

std::string_view LogStore::line(std::size_t index) const
{
    // index must be below lineCount(); the deque access is unchecked.
    const LineRef& ref = lines_[index];
    return {blocks_[ref.block].bytes.get() + ref.offset, ref.length};
}

bool LogStore::writeText(std::size_t first, std::size_t end,
                         const std::function<bool(std::string_view)>& write) const
{
    // end is clamped to the line count, and an empty or reversed range writes nothing and counts
    // as success.
    end = std::min(end, lines_.size());
    if (first >= end) {
        return true;
    }
    // A block's lines lie one after the other with their line ends, so each block from the
    // first line on goes out as one piece.
    const LineRef& start = lines_[first];
    const LineRef& last = lines_[end - 1];
    for (std::size_t b = start.block; b <= last.block; ++b) {
        const Block& block = blocks_[b];
        const std::uint32_t from = b == start.block ? start.offset : 0;
        // In the last block the piece ends just past the last line's line end; blocks in between
        // go out up to their used size.
        const std::uint32_t to = b == last.block ? last.offset + last.length + 1 : block.used;
        if (to > from && !write(std::string_view(block.bytes.get() + from, to - from))) {
            return false;
        }
    }
    return true;
}

std::size_t LogStore::overheadBytes() const
{
    std::size_t unused = 0;
    for (const Block& block : blocks_) {
        unused += block.capacity - block.used;
    }
    // A store with no blocks, no lines and no reserved block array reports zero.
    return unused + lines_.size() * sizeof(LineRef) + blocks_.capacity() * sizeof(Block);
}

} // namespace quendal::app
