#include "PictureFolder.h"
#include "quendal/ui/ResourceLibrary.h"
#include "quendal/ui/Resources.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

// Runs with QT_SCALE_FACTOR=2: every screen has a device pixel ratio of 2.
namespace quendal::ui {
namespace {

TEST(HighDensity, TheAt2xFileIsDrawn)
{
    // Every expectation depends on the ratio set from outside, so the test stops if it is not 2.
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 2.0);
    testing::PictureFolder folder;
    folder.writePicture("on", 25);
    ResourceLibrary library(folder.path());
    const QPixmap pixmap = library.picture(PictureResource::on).pixmap(QSize(25, 25));
    // A 25x25 logical request at ratio 2 gives 50x50 device pixels.
    EXPECT_EQ(pixmap.size(), QSize(50, 50));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 2.0);
    EXPECT_EQ(pixmap.toImage().pixelColor(10, 10), testing::colourForScale(2));
}

TEST(HighDensity, TheRealPicturesGiveTheirAt2xFiles)
{
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 2.0);
    const QString folder = applicationResources().folder();
    const QImage expected = QImage(folder + "/GM_Photo@2x.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage drawn = grandMasterPhoto().pixmap(QSize(220, 220)).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(drawn.size(), QSize(440, 440));
    // Equality after conversion shows the @2x file was drawn unscaled.
    EXPECT_TRUE(drawn == expected);
}

} // namespace
} // namespace quendal::ui
