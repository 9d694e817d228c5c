#include "quendal/app/osc/OscPattern.h"

#include <algorithm>
#include <cstdint>

namespace quendal::app::osc {
namespace {

std::size_t byteOf(char c)
{
    return static_cast<unsigned char>(c);
}

} // namespace

std::optional<OscPatternPart> OscPatternPart::read(std::string_view part)
{
    OscPatternPart pattern;
    std::size_t k = 0;
    while (k < part.size()) {
        Token token;
        const char c = part[k++];
        if (c == '?') {
            token.kind = Kind::any;
        } else if (c == '*') {
            // A run of stars is one star: it matches the same and keeps the table small.
            if (!pattern.tokens_.empty() && pattern.tokens_.back().kind == Kind::star) {
                continue;
            }
            token.kind = Kind::star;
        } else if (c == '[') {
            token.kind = Kind::set;
            const bool negate = k < part.size() && part[k] == '!';
            k += negate ? 1 : 0;
            const std::size_t first = k;
            bool closed = false;
            while (k < part.size()) {
                const char member = part[k];
                if (member == ']' && k > first) {
                    closed = true;
                    ++k;
                    break;
                }
                if (k + 2 < part.size() && part[k + 1] == '-' && part[k + 2] != ']') {
                    // By value: std::minmax of two temporaries hands back references to them.
                    const std::size_t from = byteOf(member);
                    const std::size_t to = byteOf(part[k + 2]);
                    const std::size_t low = std::min(from, to);
                    const std::size_t high = std::max(from, to);
                    for (std::size_t b = low; b <= high; ++b) {
                        token.set.set(b);
                    }
                    k += 3;
                } else {
                    token.set.set(byteOf(member));
                    ++k;
                }
            }
            if (!closed) {
                return std::nullopt;
            }
            if (negate) {
                token.set.flip();
            }
        } else if (c == '{') {
            token.kind = Kind::choice;
            const std::size_t close = part.find('}', k);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            std::string_view words = part.substr(k, close - k);
            for (;;) {
                const std::size_t comma = words.find(',');
                token.words.emplace_back(words.substr(0, comma));
                if (comma == std::string_view::npos) {
                    break;
                }
                words.remove_prefix(comma + 1);
            }
            k = close + 1;
        } else {
            token.character = c;
        }
        pattern.tokens_.push_back(std::move(token));
    }
    return pattern;
}

bool OscPatternPart::matches(std::string_view text, std::size_t& steps) const
{
    const std::size_t n = tokens_.size();
    const std::size_t m = text.size();
    const std::size_t width = m + 1;
    // ok[i * width + j]: the tokens from i on match the text from j on. Filled from the end,
    // each cell from cells already filled, so every cell is worked out once.
    std::vector<std::uint8_t> ok((n + 1) * width, 0);
    ok[n * width + m] = 1;
    steps += width;
    for (std::size_t i = n; i-- > 0;) {
        const Token& token = tokens_[i];
        const std::uint8_t* next = &ok[(i + 1) * width];
        std::uint8_t* row = &ok[i * width];
        for (std::size_t j = m + 1; j-- > 0;) {
            ++steps;
            const bool more = j < m;
            switch (token.kind) {
            case Kind::literal: row[j] = more && text[j] == token.character && next[j + 1]; break;
            case Kind::any: row[j] = more && next[j + 1]; break;
            case Kind::set: row[j] = more && token.set.test(byteOf(text[j])) && next[j + 1]; break;
            case Kind::star: row[j] = next[j] || (more && row[j + 1]); break;
            case Kind::choice:
                for (const std::string& word : token.words) {
                    // Each word once per cell, comparing at most the text that is left.
                    steps += 1 + std::min(word.size(), m - j);
                    if (text.substr(j).starts_with(word) && next[j + word.size()]) {
                        row[j] = 1;
                        break;
                    }
                }
                break;
            }
        }
    }
    return ok[0] != 0;
}

} // namespace quendal::app::osc
