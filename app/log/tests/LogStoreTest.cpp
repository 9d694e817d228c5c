/*
 * Checks LogStore against plain std::string copies: wholeText gathers every piece writeText hands
 * out, so a range's text can be compared with the lines joined by hand. The tests cover many
 * blocks with one line longer than a block, a write callback that refuses a piece, and clearing.
 */
#include "quendal/app/LogStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::app {
namespace {

std::string wholeText(const LogStore& store, std::size_t first = 0)
{
    std::string text;
    store.writeText(first, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

TEST(LogStore, KeepsEveryLineAsGivenAcrossManyBlocks)
{
    LogStore store;
    std::vector<std::string> lines;
    std::string expected;
    // Empty lines, a carriage return, non-ASCII text, and a line longer than a block.
    const std::vector<std::string> kinds = {"Dimmer 1 set to 4", "", "Red\rclutch up", "Grün → 50 % 😀"};
    for (int i = 0; i < 20000; ++i) {
        // Every seventh line gets its index appended, so repeated kinds still differ; 20000 such
        // lines span several 64 KiB blocks.
        lines.push_back(kinds[std::size_t(i) % kinds.size()] + (i % 7 == 0 ? std::to_string(i) : ""));
    }
    // kBlockBytes + 10 bytes cannot fit an ordinary block, so this line gets a block of its own.
    lines[10001] = std::string(LogStore::kBlockBytes + 10, 'x');
    for (const std::string& line : lines) {
        store.append(line);
        expected += line + '\n';
    }
    ASSERT_EQ(store.lineCount(), lines.size());
    // Every 997th line is sampled, and the last one is checked below.
    for (std::size_t i = 0; i < lines.size(); i += 997) {
        EXPECT_EQ(store.line(i), lines[i]) << "line " << i;
    }
    EXPECT_EQ(store.line(lines.size() - 1), lines.back());
    EXPECT_EQ(store.textBytes(), expected.size());
    EXPECT_EQ(wholeText(store), expected);

    // From a line in the middle: exactly the rest.
    std::string rest;
    for (std::size_t i = 12345; i < lines.size(); ++i) {
        rest += lines[i] + '\n';
    }
    EXPECT_EQ(wholeText(store, 12345), rest);
    // Starting at lineCount() is an empty range and writes nothing.
    EXPECT_EQ(wholeText(store, lines.size()), "");

    // Up to a line, across the long line's block.
    std::string middle;
    for (std::size_t i = 9000; i < 12000; ++i) {
        middle += lines[i] + '\n';
    }
    std::string upTo;
    store.writeText(9000, 12000, [&upTo](std::string_view piece) {
        upTo += piece;
        return true;
    });
    EXPECT_EQ(upTo, middle);
}

TEST(LogStore, WritingStopsAtTheFirstRefusedPiece)
{
    LogStore store;
    for (int i = 0; i < 10000; ++i) {
        store.append("Dimmer 12 set to 100 and then some more words");
    }
    int pieces = 0;
    // Each line is 46 bytes with its line end, 1424 to a block, so 10000 lines fill eight blocks;
    // the callback accepts the first piece and refuses the second, and writing stops there.
    EXPECT_FALSE(store.writeText(0, [&pieces](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);
}

TEST(LogStore, ClearingEmptiesItAndGivesTheMemoryBack)
{
    LogStore store;
    for (int i = 0; i < 5000; ++i) {
        store.append("Dimmer 3 set to 9");
    }
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.textBytes(), 0u);
    EXPECT_EQ(wholeText(store), "");
    // Zero overhead shows the block array and line references were released, not only emptied.
    EXPECT_EQ(store.overheadBytes(), 0u);
    store.append("after");
    EXPECT_EQ(wholeText(store), "after\n");
}

} // namespace
} // namespace quendal::app
