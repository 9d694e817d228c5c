#include "quendal/ui/DeskFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace quendal::ui {
namespace {

TEST(DeskFonts, GenevaResolvesToAnInstalledSansSerifAtTheLayoutsPixelSize)
{
    const QFont font = genevaFont(10);
    EXPECT_TRUE(QFontDatabase::families().contains(font.family(), Qt::CaseInsensitive))
        << font.family().toStdString();
    EXPECT_EQ(font.pixelSize(), 10);
    // What the user sees is what the font engine matched, not what was asked for.
    EXPECT_EQ(QFontInfo(font).pixelSize(), 10);
}

TEST(DeskFonts, SystemFontKeepsThePlatformFamilyAndTakesPixelSizes)
{
    EXPECT_EQ(systemFont(20).family(), systemFont().family());
    EXPECT_EQ(systemFont(20).pixelSize(), 20);
    EXPECT_GT(QFontInfo(systemFont()).pixelSize(), 0);
}

} // namespace
} // namespace quendal::ui
