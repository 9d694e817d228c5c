#include "quendal/app/LogStore.h"
#include "quendal/ui/LogTextOffsets.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quendal::ui {
namespace {

// Lines of every kind of length across several strides: ASCII, accents, a character
// outside the basic plane (two UTF-16 units), malformed bytes and empty lines.
std::vector<std::string> variedLines(std::size_t count)
{
    const std::vector<std::string> kinds = {"Dimmer 1 set to 4", "", "Caf\xc3\xa9", "\xf0\x9f\x8e\xad mask",
                                            "bad \xff\xfe bytes", "cut \xe2\x82", "x"};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(kinds[i % kinds.size()] + std::string(i % 5, '.'));
    }
    return lines;
}

TEST(LogTextOffsets, LineStartsAndTheLineAtEachOffsetAreThoseOfTheWholeText)
{
    app::LogStore store;
    const std::vector<std::string> lines = variedLines(3 * LogTextOffsets::kStride + 7);
    for (const std::string& line : lines) {
        store.append(line);
    }
    // Where the whole text, as a QString makes it, starts each line.
    std::vector<std::uint64_t> starts{0};
    for (const std::string& line : lines) {
        starts.push_back(starts.back() + std::uint64_t(QString::fromUtf8(line.data(), qsizetype(line.size())).size()) + 1);
    }
    LogTextOffsets offsets;
    offsets.attach(&store);
    for (std::size_t line = 0; line <= lines.size(); ++line) {
        ASSERT_EQ(offsets.startOf(line), starts[line]) << line;
    }
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (const std::uint64_t offset : {starts[line], starts[line + 1] - 1}) {
            const LogTextOffsets::LinePlace place = offsets.lineAt(offset);
            ASSERT_EQ(place.line, line) << offset;
            ASSERT_EQ(place.start, starts[line]) << offset;
        }
    }
    EXPECT_EQ(offsets.lineAt(starts.back()).line, lines.size());
    EXPECT_EQ(offsets.lineAt(starts.back() + 100).start, starts.back());
}

TEST(LogTextOffsets, FollowsLinesAddedAndAStoreEmptiedBehindItsBack)
{
    app::LogStore store;
    LogTextOffsets offsets;
    offsets.attach(&store);
    EXPECT_EQ(offsets.startOf(0), 0u);
    store.append("abc");
    EXPECT_EQ(offsets.startOf(1), 4u);
    store.append("de");
    EXPECT_EQ(offsets.startOf(2), 7u);
    // Each line was measured once to follow the end.
    EXPECT_EQ(offsets.linesMeasured(), 2u);

    store.clear();
    store.append("z");
    EXPECT_EQ(offsets.startOf(1), 2u);
    EXPECT_EQ(offsets.lineAt(1).line, 0u);
}

} // namespace
} // namespace quendal::ui
