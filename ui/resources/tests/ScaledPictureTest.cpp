/*
 * Checks that the library's lazily decoded pictures answer and draw exactly like a QIcon holding
 * every readable file decoded at once. The parameterised test compares sizes, nullness, pixmaps
 * and painted canvases across ratios, request sizes and rectangles. Its cases are a full set of
 * files, a missing @2x file, a missing 1x file and a broken @3x file. A second test shows that a
 * plain screen decodes only the 1x file and leaves the denser ones until a denser ratio asks.
 */
#include "PictureFolder.h"
#include "quendal/ui/ResourceLibrary.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

namespace quendal::ui {
namespace {

using testing::PictureFolder;

// Every readable file decoded at once, as the pictures were made before: what the lazy
// pictures must draw and answer exactly like.
QIcon everyFileAtOnce(const PictureFolder& folder, const QString& name)
{
    QIcon icon;
    for (int scale = 1; scale <= 3; ++scale) {
        QImage image(folder.file(scale == 1 ? name + ".png" : QStringLiteral("%1@%2x.png").arg(name).arg(scale)));
        // A missing or broken file gives a null image and is skipped, as the engine skips it.
        if (image.isNull())
            continue;
        // With the scale as its pixel ratio, a 50x50 @2x file counts as a 25x25 picture for ratio
        // 2.
        image.setDevicePixelRatio(scale);
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

QImage paintedAt(const QIcon& icon, qreal ratio, const QRect& rect)
{
    // The canvas is always 60 logical pixels square, for example 150x150 device pixels at ratio
    // 2.5, so every test rectangle fits.
    QImage canvas(QSize(qRound(60 * ratio), qRound(60 * ratio)), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icon.paint(&painter, rect, Qt::AlignCenter);
    // Ending the painter finishes its drawing on the canvas before the canvas is returned.
    painter.end();
    return canvas;
}

struct PictureFilesCase {
    const char* name;
    const char* missing;    // a file left out, or null
    const char* notPicture; // a file that holds no picture, or null
};

class ScaledPicture : public ::testing::TestWithParam<PictureFilesCase> {};

TEST_P(ScaledPicture, DrawsAndAnswersAsAnIconHoldingEveryFile)
{
    const PictureFilesCase& c = GetParam();
    PictureFolder folder;
    folder.writePicture("on", 25);
    if (c.missing != nullptr)
        folder.remove(QString::fromLatin1(c.missing));
    if (c.notPicture != nullptr)
        folder.writeBytes(QString::fromLatin1(c.notPicture), "not a picture at all");
    const QIcon expected = everyFileAtOnce(folder, "on");
    ResourceLibrary library(folder.path());
    ::testing::internal::CaptureStderr();
    // Errors from broken files are captured so they do not clutter the test output.
    const QIcon lazy = library.picture(PictureResource::on);
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(lazy.availableSizes(), expected.availableSizes());
    EXPECT_EQ(lazy.isNull(), expected.isNull());
    // Ratios between the files' scales and past the largest one test which file Qt picks and how
    // it scales it.
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0}) {
        // 30x20 is not square, so it tests fitting by aspect ratio.
        for (const QSize size : {QSize(25, 25), QSize(10, 10), QSize(40, 40), QSize(30, 20)}) {
            const std::string where = std::to_string(ratio) + " at " + std::to_string(size.width()) + "x" +
                                      std::to_string(size.height());
            EXPECT_EQ(lazy.actualSize(size), expected.actualSize(size)) << where;
            const QPixmap got = lazy.pixmap(size, ratio);
            const QPixmap want = expected.pixmap(size, ratio);
            EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio()) << where;
            EXPECT_TRUE(got.toImage() == want.toImage()) << where;
        }
        // The offset and thin rectangles test centring and scaling inside a box that differs from
        // the picture.
        for (const QRect rect : {QRect(0, 0, 25, 25), QRect(5, 5, 40, 40), QRect(3, 7, 12, 30)}) {
            EXPECT_TRUE(paintedAt(lazy, ratio, rect) == paintedAt(expected, ratio, rect))
                << ratio << " in " << rect.width() << "x" << rect.height();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, ScaledPicture,
                         ::testing::Values(PictureFilesCase{"EveryFile", nullptr, nullptr},
                                           PictureFilesCase{"No2x", "on@2x.png", nullptr},
                                           PictureFilesCase{"No1x", "on.png", nullptr},
                                           PictureFilesCase{"Broken3x", nullptr, "on@3x.png"}),
                         [](const ::testing::TestParamInfo<PictureFilesCase>& param) { return param.param.name; });

TEST(ScaledPictureLoading, APlainScreenDecodesOnlyThe1xFile)
{
    PictureFolder folder;
    folder.writePicture("GM_Photo", 220);
    const QIcon expected = everyFileAtOnce(folder, "GM_Photo");
    ResourceLibrary library(folder.path());
    const QIcon lazy = library.picture(PictureResource::grandMasterPhoto);
    // Gone after the headers were read: a plain screen never needs them.
    folder.remove("GM_Photo@2x.png");
    folder.remove("GM_Photo@3x.png");

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(paintedAt(lazy, 1.0, QRect(0, 0, 60, 60)) == paintedAt(expected, 1.0, QRect(0, 0, 60, 60)));
    // At ratio 1, 440x440 must come from scaling up the 1x file, not from the @2x file.
    EXPECT_TRUE(lazy.pixmap(QSize(440, 440)).toImage() == expected.pixmap(QSize(440, 440)).toImage())
        << "a window icon's large size comes from the 1x file on a plain screen";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // A denser screen asks for the @2x file, which is read only now.
    ::testing::internal::CaptureStderr();
    paintedAt(lazy, 2.0, QRect(0, 0, 60, 60));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // The error naming the removed @2x file shows it was first decoded only when a ratio of 2
    // asked for it.
    EXPECT_NE(errors.find(folder.file("GM_Photo@2x.png").toStdString()), std::string::npos) << errors;
}

} // namespace
} // namespace quendal::ui
