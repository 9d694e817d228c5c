#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::app::osc {

// One part of an OSC address pattern, the text between two '/', as OSC 1.0 defines it:
//   ?        any one character
//   *        any run of characters, the empty one too
//   [abc]    one of the characters; [a-z] a range; [!a-z] any but these; '-' first or last,
//            and ']' first, stand for themselves
//   {ab,cd}  one of the words, each taken literally (the empty word too)
// Anything else stands for itself. The wildcards never reach past the part's end, so '/' is
// never matched by them: a pattern matches an address part by part.
//
// Matching fills a table of "pattern from token i matches text from character j", each cell
// once, so the time is proportional to (pattern length x text length) whatever the pattern:
// no input makes it backtrack.
class OscPatternPart {
public:
    // Nothing when the part cannot be read: a '[' or '{' that is never closed.
    static std::optional<OscPatternPart> read(std::string_view part);

    // Whether the text (one part of an address) matches. steps grows by the table cells
    // filled and the characters compared, the measure of the work done.
    bool matches(std::string_view text, std::size_t& steps) const;

private:
    enum class Kind { literal, any, star, set, choice };
    struct Token {
        Kind kind = Kind::literal;
        char character = 0;
        std::bitset<256> set;
        std::vector<std::string> words;
    };

    std::vector<Token> tokens_;
};

} // namespace quendal::app::osc
