#include "quendal/ui/ResourceFolder.h"
#include "quendal/ui/ResourceLibrary.h"

#include <gtest/gtest.h>

// After `cmake --install` into a scratch prefix, a program in <prefix>/bin finds and reads
// every resource there by the same rule it uses in the build tree.
namespace quendal::ui {
namespace {

TEST(InstalledResources, AProgramInThePrefixFindsThemAll)
{
    const QString prefix = qEnvironmentVariable("QUENDAL_TEST_INSTALL_PREFIX");
    ASSERT_FALSE(prefix.isEmpty());
    const QString folder = resourceFolderFor({}, prefix + "/bin");
    EXPECT_EQ(folder, prefix + "/" + QUENDAL_INSTALL_DATADIR + "/quendal");

    ResourceLibrary library(folder);
    ::testing::internal::CaptureStderr();
    for (auto picture : {PictureResource::on, PictureResource::dim1, PictureResource::off,
                         PictureResource::grandMasterPhoto})
        EXPECT_EQ(library.picture(picture).availableSizes().size(), 3);
    for (auto text : {TextResource::about, TextResource::manual})
        EXPECT_TRUE(library.text(text).startsWith("{\\rtf1"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace quendal::ui
