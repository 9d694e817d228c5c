#include "quendal/richtext/TextEncoding.h"

#include <gtest/gtest.h>

namespace quendal::richtext {
namespace {

TEST(Windows1252, MapsTheBytesWhereItDiffersFromLatin1)
{
    EXPECT_EQ(windows1252ToUnicode(0x41), U'A');
    EXPECT_EQ(windows1252ToUnicode(0x80), U'€');
    EXPECT_EQ(windows1252ToUnicode(0x91), U'‘');
    EXPECT_EQ(windows1252ToUnicode(0x97), U'—');
    EXPECT_EQ(windows1252ToUnicode(0x9F), U'Ÿ');
    EXPECT_EQ(windows1252ToUnicode(0xA0), U'\u00A0');
    EXPECT_EQ(windows1252ToUnicode(0xFF), U'ÿ');
    for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(windows1252ToUnicode(undefined), kReplacementCharacter) << int(undefined);
}

TEST(Utf8, EncodesEachLengthAndReplacesWhatItCannotCarry)
{
    std::string out;
    for (char32_t c : {U'a', U'é', U'€', U'😀', char32_t(0xD800), char32_t(0x110000)})
        appendUtf8(out, c);
    EXPECT_EQ(out, "aé€😀\uFFFD\uFFFD");
    EXPECT_TRUE(isValidUtf8(out));
}

TEST(Utf8, ValidationRejectsMalformedSequences)
{
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_FALSE(isValidUtf8("\x80"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80")); // past U+10FFFF
    EXPECT_FALSE(isValidUtf8("\xE2\x82"));         // truncated
}

} // namespace
} // namespace quendal::richtext
