/*
 * Tests ResourceLibrary over scratch folders. Pictures and texts are read once and kept even when
 * the files change afterwards. Missing or broken files are named in one line on standard error,
 * and only once. A missing text becomes an RTF message naming its path, and a huge text is cut at
 * the reader's limit. File names follow the resource table.
 */
#include "PictureFolder.h"
#include "quendal/richtext/RtfLimits.h"
#include "quendal/richtext/RtfReader.h"
#include "quendal/ui/ResourceLibrary.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

namespace quendal::ui {
namespace {

using testing::PictureFolder;
using testing::colourForScale;

// Reads RTF through the same reader the views use, so a test compares the text a reader would
// show.
std::string plainTextOf(const QByteArray& rtf)
{
    return richtext::readRtf(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())))
        .plainText();
}

// Counts newline characters, so one message ending in a newline counts as one line.
int lineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ResourceLibrary, APictureIsReadOnceAndKept)
{
    PictureFolder folder;
    folder.writePicture("on", 25);
    ResourceLibrary library(folder.path());
    EXPECT_EQ(library.fileReads(), 0) << "nothing is read before it is asked for";

    const QIcon& first = library.picture(PictureResource::on);
    // Asking for one picture counts three reads, one per resolution file.
    EXPECT_EQ(library.fileReads(), 3);
    // Removing a file after the picture is made shows the kept icon no longer depends on the
    // folder.
    folder.remove("on.png");
    const QIcon& second = library.picture(PictureResource::on);
    EXPECT_EQ(library.fileReads(), 3);
    EXPECT_EQ(&first, &second);
    EXPECT_FALSE(second.isNull());
}

TEST(ResourceLibrary, APictureCarriesItsThreeResolutions)
{
    PictureFolder folder;
    folder.writePicture("GM_Photo", 220);
    ResourceLibrary library(folder.path());
    const QIcon& icon = library.picture(PictureResource::grandMasterPhoto);
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{QSize(220, 220), QSize(440, 440), QSize(660, 660)}));
    for (int scale = 1; scale <= 3; ++scale) {
        // At scale 2 this asks for a 440x440 pixmap, which must carry the @2x colour.
        const QPixmap pixmap = icon.pixmap(QSize(220, 220), scale);
        EXPECT_EQ(pixmap.size(), QSize(220 * scale, 220 * scale)) << scale;
        EXPECT_EQ(pixmap.toImage().pixelColor(5, 5), colourForScale(scale)) << scale;
    }
}

TEST(ResourceLibrary, AMissingPictureIsEmptyAndNamedOnStandardError)
{
    PictureFolder folder;
    ResourceLibrary library(folder.path());
    ::testing::internal::CaptureStderr();
    const QIcon& icon = library.picture(PictureResource::off);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(icon.isNull());
    EXPECT_EQ(lineCount(errors), 1) << errors;
    EXPECT_NE(errors.find(folder.file("off.png").toStdString()), std::string::npos) << errors;
    EXPECT_NE(errors.find(folder.file("off@3x.png").toStdString()), std::string::npos) << errors;

    ::testing::internal::CaptureStderr();
    library.picture(PictureResource::off);
    // The second request returns the kept empty icon without reporting again.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a failure is reported once";
}

TEST(ResourceLibrary, AnUnreadableFileIsDroppedAndTheOthersKept)
{
    PictureFolder folder;
    folder.writePicture("dim1", 25);
    folder.writeBytes("dim1@2x.png", "not a picture at all");
    ResourceLibrary library(folder.path());
    ::testing::internal::CaptureStderr();
    const QIcon& icon = library.picture(PictureResource::dim1);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // The broken @2x file is dropped, leaving 25x25 from the 1x file and 75x75 from the @3x file.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(25, 25), QSize(75, 75)}));
    EXPECT_EQ(lineCount(errors), 1);
    EXPECT_NE(errors.find(folder.file("dim1@2x.png").toStdString()), std::string::npos) << errors;
    // A path followed by a comma would mean the message listed dim1.png among the failures.
    EXPECT_EQ(errors.find(folder.file("dim1.png").toStdString() + ","), std::string::npos)
        << "only the unreadable file is named";
}

TEST(ResourceLibrary, ATextIsReadOnceAndKept)
{
    PictureFolder folder;
    folder.writeBytes("AboutText.rtf", R"({\rtf1 About\par})");
    ResourceLibrary library(folder.path());
    const QByteArray& first = library.text(TextResource::about);
    EXPECT_EQ(first, R"({\rtf1 About\par})");
    folder.writeBytes("AboutText.rtf", R"({\rtf1 Changed\par})");
    EXPECT_EQ(&library.text(TextResource::about), &first);
    EXPECT_EQ(first, R"({\rtf1 About\par})");
    // The rewritten file is never read, so the count stays at the single first read.
    EXPECT_EQ(library.fileReads(), 1);
}

TEST(ResourceLibrary, AMissingTextBecomesAMessageNamingTheFile)
{
    PictureFolder folder;
    ResourceLibrary library(folder.path());
    ::testing::internal::CaptureStderr();
    const QByteArray& text = library.text(TextResource::manual);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    const std::string path = folder.file("ManualText.rtf").toStdString();
    EXPECT_EQ(plainTextOf(text),
              "This text could not be read from the file \u201C" + path + "\u201D.");
    EXPECT_EQ(lineCount(errors), 1);
    EXPECT_NE(errors.find(path), std::string::npos);
}

TEST(ResourceLibrary, TheMessageShowsAnyPathExactly)
{
    const QString path = QString::fromUtf8("C:\\Bühne {1}\\ManualText.rtf");
    EXPECT_EQ(plainTextOf(unreadableTextStandIn(path)),
              "This text could not be read from the file \u201C" + path.toStdString() +
                  "\u201D.");
}

TEST(ResourceLibrary, AFolderInPlaceOfATextIsUnreadable)
{
    PictureFolder folder;
    // A directory in the file's place means the path exists but holds no text to read.
    ASSERT_TRUE(QDir(folder.path()).mkdir("AboutText.rtf"));
    ResourceLibrary library(folder.path());
    ::testing::internal::CaptureStderr();
    const std::string shown = plainTextOf(library.text(TextResource::about));
    ::testing::internal::GetCapturedStderr();
    // Standard error is captured only to keep the output quiet; the test checks just the shown
    // message.
    EXPECT_NE(shown.find("could not be read"), std::string::npos) << shown;
}

TEST(ResourceLibrary, AHugeTextIsReadOnlyAsFarAsTheReaderWouldRead)
{
    PictureFolder folder;
    const auto limit = static_cast<qsizetype>(richtext::RtfLimits{}.maxInputBytes);
    folder.writeBytes("ManualText.rtf", QByteArray(limit + 4096, 'x'));
    ResourceLibrary library(folder.path());
    // The library keeps one byte past the limit, so the reader still sees that the input ran over.
    EXPECT_EQ(library.text(TextResource::manual).size(), limit + 1);
}

TEST(ResourceLibrary, FileNamesFollowTheResourceTable)
{
    EXPECT_EQ(ResourceLibrary::pictureName(PictureResource::on), "on");
    EXPECT_EQ(ResourceLibrary::pictureName(PictureResource::dim1), "dim1");
    EXPECT_EQ(ResourceLibrary::pictureName(PictureResource::off), "off");
    EXPECT_EQ(ResourceLibrary::pictureName(PictureResource::grandMasterPhoto), "GM_Photo");
    EXPECT_EQ(ResourceLibrary::textFileName(TextResource::about), "AboutText.rtf");
    // Each text is named by its full file name with extension, while pictures are named without
    // one.
    EXPECT_EQ(ResourceLibrary::textFileName(TextResource::manual), "ManualText.rtf");
}

} // namespace
} // namespace quendal::ui
