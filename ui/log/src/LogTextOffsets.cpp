#include "quendal/ui/LogTextOffsets.h"

#include "quendal/app/LogStore.h"

#include <QString>

#include <algorithm>

namespace quendal::ui {

void LogTextOffsets::attach(const app::LogStore* store)
{
    store_ = store;
    reset();
}

void LogTextOffsets::reset()
{
    marks_.clear();
    marks_.shrink_to_fit();
    counted_ = 0;
    countedEnd_ = 0;
}

std::size_t LogTextOffsets::utf16Length(std::string_view utf8)
{
    // Log lines are nearly always ASCII, where a byte is a unit; anything else is decoded
    // as the view decodes it, so that malformed bytes count as the replacement characters
    // the reader is given.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? utf8.size() : std::size_t(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).size());
}

std::uint64_t LogTextOffsets::measure(std::size_t line)
{
    ++measured_;
    return utf16Length(store_->line(line)) + 1;
}

void LogTextOffsets::catchUp()
{
    const std::size_t lines = store_ == nullptr ? 0 : store_->lineCount();
    if (lines < counted_) {
        // Emptied without being told: what is kept describes lines that are gone.
        reset();
    }
    for (; counted_ < lines; ++counted_) {
        if (counted_ % kStride == 0) {
            marks_.push_back(countedEnd_);
        }
        countedEnd_ += measure(counted_);
    }
}

std::uint64_t LogTextOffsets::startOf(std::size_t line)
{
    catchUp();
    if (line >= counted_) {
        return countedEnd_;
    }
    // From the mark before or back from the end, whichever is nearer: a log is mostly read
    // at its end.
    const std::size_t mark = line / kStride * kStride;
    if (counted_ - line < line - mark) {
        std::uint64_t start = countedEnd_;
        for (std::size_t l = line; l < counted_; ++l) {
            start -= measure(l);
        }
        return start;
    }
    std::uint64_t start = marks_[line / kStride];
    for (std::size_t l = mark; l < line; ++l) {
        start += measure(l);
    }
    return start;
}

LogTextOffsets::LinePlace LogTextOffsets::lineAt(std::uint64_t offset)
{
    catchUp();
    if (offset >= countedEnd_) {
        return {counted_, countedEnd_};
    }
    // The last mark at or before the offset, then line by line from there.
    const auto after = std::upper_bound(marks_.begin(), marks_.end(), offset);
    std::size_t line = std::size_t(after - marks_.begin() - 1) * kStride;
    std::uint64_t start = *(after - 1);
    for (;;) {
        const std::uint64_t next = start + measure(line);
        if (offset < next) {
            return {line, start};
        }
        start = next;
        ++line;
    }
}

} // namespace quendal::ui
