#include "quendal/ui/ResourceFolder.h"
#include "quendal/ui/Resources.h"

#include <QImage>
#include <QTextDocument>

#include <gtest/gtest.h>

// The accessors the windows use, over the build tree's copy of the real resources.
namespace quendal::ui {
namespace {

// Each test runs in a process of its own, so pointing the accessors at the build tree's
// resources before their first use decides where they read from.
void useBuiltResources() { qputenv(kResourceFolderVariable, QUENDAL_TEST_RESOURCE_DIR); }

struct PictureCase {
    const char* name;
    const QIcon& (*accessor)();
    int size;
};

TEST(ApplicationResources, EveryPictureHasItsThreeResolutions)
{
    useBuiltResources();
    const PictureCase pictures[] = {{"on", onPicture, 25},
                                    {"dim1", dim1Picture, 25},
                                    {"off", offPicture, 25},
                                    {"GM_Photo", grandMasterPhoto, 220}};
    for (const PictureCase& picture : pictures) {
        const int s = picture.size;
        EXPECT_EQ(picture.accessor().availableSizes(),
                  (QList<QSize>{QSize(s, s), QSize(2 * s, 2 * s), QSize(3 * s, 3 * s)}))
            << picture.name;
    }
}

TEST(ApplicationResources, TheAccessorsReadFromTheConfiguredFolderOnce)
{
    useBuiltResources();
    EXPECT_EQ(applicationResources().folder(), QUENDAL_TEST_RESOURCE_DIR);
    onPicture();
    aboutText();
    const int reads = applicationResources().fileReads();
    EXPECT_EQ(&onPicture(), &onPicture());
    EXPECT_EQ(&aboutText(), &aboutText());
    EXPECT_EQ(applicationResources().fileReads(), reads);
}

TEST(ApplicationResources, TheTextsFillADocument)
{
    useBuiltResources();
    QTextDocument about;
    fillDocument(about, aboutText());
    EXPECT_TRUE(about.toPlainText().contains("Tessivane"));
    EXPECT_TRUE(about.toPlainText().contains("1.9.0"));

    QTextDocument manual;
    fillDocument(manual, manualText());
    EXPECT_GT(manual.blockCount(), 100);
    EXPECT_TRUE(manual.toPlainText().contains("2.255.255.255"));
}

} // namespace
} // namespace quendal::ui
