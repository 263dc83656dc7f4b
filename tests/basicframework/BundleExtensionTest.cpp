/*
 * Checks loading images and raw files by name through the main bundle, an object shared by the
 * whole process. Setup points it at a temporary folder, each test writes its own files there and
 * loads them back, and teardown undoes both steps. A redirect left in place would reach whatever
 * uses the bundle next.
 */
#include "basicframework/BundleExtension.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"

namespace be = BundleExtension;
namespace fs = std::filesystem;

namespace {

class BundleExtensionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's folder.
        folder_ = fs::temp_directory_path() / ("qvs-bundle-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        bundle_.setResourcePath(folder_);
    }
    void TearDown() override
    {
        // The path is cleared first, so the shared bundle never points at a deleted folder.
        bundle_.setResourcePath({});
        fs::remove_all(folder_);
    }
    // The width marks the file: 8 pixels can only come from the @2x picture, 4 only from the plain
    // one.
    void writePng(const std::string& name, int width)
    {
        auto bitmap = qvs::Bitmap::create(width, 2, qvs::PixelFormat::RGBA);
        ASSERT_TRUE(bitmap);
        auto bytes = qvs::ImageCodec::encodePNG(*qvs::Image::make(bitmap));
        ASSERT_TRUE(bytes);
        std::ofstream(folder_ / name, std::ios::binary) << *bytes;
    }

    qvs::Bundle& bundle_ = qvs::Bundle::main();
    fs::path folder_;
};

TEST_F(BundleExtensionTest, ImagePrefersTheDoubleResolutionFile)
{
    writePng("icon.png", 4);
    writePng("icon@2x.png", 8);
    writePng("plain.png", 6);
    auto icon = be::image(bundle_, "icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 8);
    EXPECT_EQ(icon->scale(), 2);
    // Without a double-resolution file the plain file loads.
    auto plain = be::image(bundle_, "plain.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixelWidth(), 6);
    EXPECT_EQ(plain->scale(), 1);
    EXPECT_FALSE(be::image(bundle_, "icon"));  // the name must carry an extension
    EXPECT_FALSE(be::image(bundle_, "missing.png"));
    // The file exists but can't be decoded, which gives no image, just like a missing file.
    std::ofstream(folder_ / "broken.png") << "not a picture";
    EXPECT_FALSE(be::image(bundle_, "broken.png"));
}

TEST_F(BundleExtensionTest, DataReadsFilesOfTheFolderOnly)
{
    std::ofstream(folder_ / "config.json") << "{\"a\":1}";
    auto bytes = be::data(bundle_, "config.json");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "{\"a\":1}");
    EXPECT_FALSE(be::data(bundle_, "missing.json"));
    EXPECT_FALSE(be::data(bundle_, "../config.json"));
}

}  // namespace
