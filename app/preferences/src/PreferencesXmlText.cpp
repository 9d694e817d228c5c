#include "PreferencesXmlText.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace quendal::preferences_xml {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

struct Decoded {
    // The character, or nothing for bytes that do not form one.
    bool valid = false;
    char32_t character = 0;
    // How many bytes it took; for invalid bytes, the maximal run to replace as one.
    std::size_t length = 1;
};

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// One UTF-8 character from the start of `text`. The second byte's range depends on the
// lead byte: that keeps out overlong forms, surrogates and anything above U+10FFFF.
Decoded decodeOne(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {true, lead, 1};
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t character = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0Fu;
        if (lead == 0xE0)
            secondLow = 0xA0;
        if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07u;
        if (lead == 0xF0)
            secondLow = 0x90;
        if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits = i < text.size()
                          && (i == 1 ? isContinuation(static_cast<unsigned char>(text[i]), secondLow, secondHigh)
                                     : isContinuation(static_cast<unsigned char>(text[i])));
        if (!fits)
            return {false, 0, i};
        character = (character << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    return {true, character, length};
}

bool isXmlCharacter(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

bool inRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges)
{
    for (const auto& [low, high] : ranges)
        if (c >= low && c <= high)
            return true;
    return false;
}

bool isNameStartCharacter(char32_t c)
{
    return inRanges(c, {{':', ':'},
                        {'A', 'Z'},
                        {'_', '_'},
                        {'a', 'z'},
                        {0xC0, 0xD6},
                        {0xD8, 0xF6},
                        {0xF8, 0x2FF},
                        {0x370, 0x37D},
                        {0x37F, 0x1FFF},
                        {0x200C, 0x200D},
                        {0x2070, 0x218F},
                        {0x2C00, 0x2FEF},
                        {0x3001, 0xD7FF},
                        {0xF900, 0xFDCF},
                        {0xFDF0, 0xFFFD},
                        {0x10000, 0xEFFFF}});
}

bool isNameCharacter(char32_t c)
{
    return isNameStartCharacter(c)
           || inRanges(c, {{'-', '-'}, {'.', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}});
}

// Copies the text, putting `replacement` where `keep` refuses a character (given its
// position among the characters) and where bytes do not form one.
template <typename Keep>
std::string rewrite(std::string_view text, std::string_view replacement, Keep keep)
{
    std::string result;
    result.reserve(text.size());
    std::size_t index = 0;
    while (!text.empty()) {
        const Decoded decoded = decodeOne(text);
        if (decoded.valid && keep(decoded.character, index))
            result.append(text.substr(0, decoded.length));
        else
            result.append(replacement);
        text.remove_prefix(decoded.length);
        ++index;
    }
    return result;
}

} // namespace

bool isStorableExactly(std::string_view text)
{
    while (!text.empty()) {
        const Decoded decoded = decodeOne(text);
        if (!decoded.valid || !isXmlCharacter(decoded.character))
            return false;
        text.remove_prefix(decoded.length);
    }
    return true;
}

std::string storableText(std::string_view text)
{
    if (isStorableExactly(text))
        return std::string(text);
    return rewrite(text, kReplacement, [](char32_t c, std::size_t) { return isXmlCharacter(c); });
}

std::string storableName(std::string_view name)
{
    if (name.empty())
        return "_";
    return rewrite(name, "_", [](char32_t c, std::size_t index) {
        return index == 0 ? isNameStartCharacter(c) : isNameCharacter(c);
    });
}

} // namespace quendal::preferences_xml
