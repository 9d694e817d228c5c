#pragma once

#include <string>

namespace quendal::richtext {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character a byte stands for in the Windows-1252 code page. The five bytes that code
// page leaves undefined give the replacement character.
char32_t windows1252ToUnicode(unsigned char byte);

// Appends a code point as UTF-8. Surrogates and values past U+10FFFF, which UTF-8 cannot
// carry, are written as the replacement character.
void appendUtf8(std::string& out, char32_t codePoint);

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(const std::string& text);

} // namespace quendal::richtext
