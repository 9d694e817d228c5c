#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quendal::app {
class LogStore;
}

namespace quendal::ui {

// Where each line of a log store starts in its text as a string holds it: every line
// followed by "\n", counted in UTF-16 units from line 0. Assistive tools address the log's
// text by such offsets; this answers them without building the text. It keeps the start of
// every kStride-th line and measures the lines between on request, so it costs a few bytes
// per thousand lines. It catches up with lines added since the last question on the next
// one, and is built on the first: a log nobody reads this way costs nothing.
class LogTextOffsets {
public:
    static constexpr std::size_t kStride = 64;

    struct LinePlace {
        std::size_t line = 0;
        std::uint64_t start = 0;
    };

    void attach(const app::LogStore* store);
    // The store was emptied or replaced.
    void reset();

    // The offset where `line` starts, for 0 <= line <= the store's line count (the count
    // itself being the end of the text).
    std::uint64_t startOf(std::size_t line);
    // The line holding `offset` and where it starts; an offset at or past the end is the
    // line count's place, the end of the text.
    LinePlace lineAt(std::uint64_t offset);

    // Lines measured since attached: what the answers cost.
    std::size_t linesMeasured() const { return measured_; }

    // The length in UTF-16 units of a line's UTF-8 text, as QString::fromUtf8 makes it.
    static std::size_t utf16Length(std::string_view utf8);

private:
    void catchUp();
    std::uint64_t measure(std::size_t line);

    const app::LogStore* store_ = nullptr;
    // The start of lines 0, kStride, 2 * kStride, ...
    std::vector<std::uint64_t> marks_;
    // Lines taken into the marks so far, and the offset after the last of them.
    std::size_t counted_ = 0;
    std::uint64_t countedEnd_ = 0;
    std::size_t measured_ = 0;
};

} // namespace quendal::ui
