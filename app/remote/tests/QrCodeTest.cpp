#include "quendal/app/remote/QrCode.h"

#include <gtest/gtest.h>

namespace quendal::app::remote {
namespace {

// The three finder patterns are what a camera looks for first: a dark 7 x 7 ring with a
// dark 3 x 3 centre in three corners.
bool finderAt(const QrCode& code, int left, int top)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
            const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            if (code.dark(left + x, top + y) != (ring || centre)) {
                return false;
            }
        }
    }
    return true;
}

TEST(QrCodeTest, APageAddressMakesASquareCodeWithItsFinderPatterns)
{
    const std::optional<QrCode> code = QrCode::encode("http://192.168.100.200:9380/");
    ASSERT_TRUE(code.has_value());
    // Version 2 or 3 (25 or 29 modules) holds an address of this length at level M.
    EXPECT_GE(code->size(), 25);
    EXPECT_EQ((code->size() - 17) % 4, 0) << "a QR code's side is 17 + 4 x version";
    EXPECT_TRUE(finderAt(*code, 0, 0));
    EXPECT_TRUE(finderAt(*code, code->size() - 7, 0));
    EXPECT_TRUE(finderAt(*code, 0, code->size() - 7));
    EXPECT_FALSE(finderAt(*code, code->size() - 7, code->size() - 7));
}

TEST(QrCodeTest, TextTooLongForAnyVersionGivesNothing)
{
    EXPECT_FALSE(QrCode::encode(std::string(5000, 'x')).has_value());
}

} // namespace
} // namespace quendal::app::remote
