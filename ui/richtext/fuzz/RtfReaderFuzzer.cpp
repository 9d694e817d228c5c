// Feeds arbitrary bytes to the RTF reader, once with its default limits and once with limits
// small enough that short inputs reach them, and checks after each read that the result
// keeps the promises the views rely on.

#include "quendal/richtext/RtfReader.h"
#include "quendal/richtext/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

using namespace quendal::richtext;

void fail(const char* what, int line)
{
    std::fprintf(stderr, "richtext_fuzz: line %d: %s does not hold\n", line, what);
    __builtin_trap();
}

#define require(condition) ((condition) ? void() : fail(#condition, __LINE__))

bool withinLength(int twips) { return twips >= -31'680 && twips <= 31'680; }

void check(const RichText& text, std::string_view input, const RtfLimits& limits)
{
    const std::size_t read = input.size() < limits.maxInputBytes ? input.size() : limits.maxInputBytes;
    require(text.report.inputTruncated == (input.size() > limits.maxInputBytes));
    require(text.paragraphs.size() <= limits.maxParagraphs);
    require(text.runCount() <= limits.maxRuns + text.paragraphs.size());
    require(text.report.unknownWordNames.size() <= 16);
    std::size_t characters = 0;
    for (const Paragraph& paragraph : text.paragraphs) {
        const ParagraphStyle& style = paragraph.style;
        require(style.tabStops.size() <= limits.maxTabStops);
        require(withinLength(style.leftIndentTwips) && withinLength(style.rightIndentTwips) &&
                withinLength(style.firstLineIndentTwips) && withinLength(style.spaceBeforeTwips) &&
                withinLength(style.spaceAfterTwips));
        for (const TabStop& stop : style.tabStops)
            require(withinLength(stop.positionTwips));
        for (const Run& run : paragraph.runs) {
            require(!run.text.empty());
            require(isValidUtf8(run.text));
            require(run.style.fontSizeHalfPoints >= 2 && run.style.fontSizeHalfPoints <= 400);
            for (char c : run.text)
                require(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n');
            characters += run.text.size();
        }
    }
    // No input byte turns into more than three bytes of text.
    require(characters <= 3 * read);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const RtfLimits defaults;
    check(readRtf(input, defaults), input, defaults);

    RtfLimits tight;
    tight.maxInputBytes = 512;
    tight.maxGroupDepth = 3;
    tight.maxRuns = 4;
    tight.maxParagraphs = 3;
    tight.maxColours = 2;
    tight.maxTabStops = 1;
    check(readRtf(input, tight), input, tight);
    return 0;
}
