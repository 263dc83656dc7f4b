/*
 * Checks that VideoFrameGenerator::copyFrame picks the right frame, scales it and turns it
 * upright, and that it returns nothing for input it cannot read. The fixture first writes a short
 * film in which each frame has one flat colour, so the colour of a returned pixel tells which
 * frame was chosen. Tests that need other content write their own file into the same sandbox.
 */
#include "platform/media/VideoFrameGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/graphics/Bitmap.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestVideo.h"

namespace qvs::test {
namespace {

namespace fs = std::filesystem;

// One colour per frame, far enough apart to tell after compression.
const VideoColor kFrameColors[] = {{250, 20, 20},  {20, 250, 20},  {20, 20, 250},  {250, 250, 20}, {20, 250, 250},
                                   {250, 20, 250}, {250, 250, 250}, {20, 20, 20},   {250, 130, 20}, {130, 20, 250}};
// Ten frames at ten a second: frame n is on screen from n/10 to (n+1)/10 seconds, and the film
// lasts one second.
constexpr int kFps = 10;
constexpr int kFrames = 10;

// Allows 40 a channel for compression loss. Any two frame colours differ by at least 110 in some
// channel, so no pixel can pass for two frames.
bool near(Rgba8 p, VideoColor c) {
    auto close = [](int a, int b) { return std::abs(a - b) <= 40; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

std::string text(Rgba8 p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

struct VideoFrameGeneratorTest : ::testing::Test {
    TempSandbox sandbox;
    // Has to stay below the sandbox: members are initialised in order of declaration, and this one
    // reads the sandbox's root.
    fs::path film = sandbox.root() / "film.mp4";
    void SetUp() override {
        ASSERT_TRUE(writeTestVideo(film, 640, 360, kFps, kFrames,
                                   [](int frame, int, int) { return kFrameColors[frame]; }));
    }
};

}  // namespace

TEST_F(VideoFrameGeneratorTest, TheFrameShownAtATimeFittedIntoTheMaximum) {
    // 0.35 falls within frame 3 (0.3 to 0.4), and 0.4 is already the start of frame 4. A time
    // beyond the end, such as 30, gives the last frame.
    const struct {
        double seconds;
        int frame;
    } cases[] = {{0, 0}, {0.35, 3}, {0.4, 4}, {0.99, 9}, {30, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto bitmap = VideoFrameGenerator::copyFrame(film.string(), c.seconds, Size{320, 568});
        ASSERT_TRUE(bitmap);
        // 640 x 360 into 320 x 568: the width allows a factor of 0.5 and the height about 1.58;
        // the smaller one wins and gives 320 x 180.
        EXPECT_EQ(bitmap->width(), 320);
        EXPECT_EQ(bitmap->height(), 180);
        Rgba8 centre = bitmap->pixel(160, 90);
        EXPECT_TRUE(near(centre, kFrameColors[c.frame])) << text(centre);
    }
    // No maximum, or a larger one: the video's own size, never enlarged.
    for (Size maximum : {Size{}, Size{2000, 2000}}) {
        auto whole = VideoFrameGenerator::copyFrame("file://" + film.string(), 0.1, maximum);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->width(), 640);
        EXPECT_EQ(whole->height(), 360);
    }
}

TEST_F(VideoFrameGeneratorTest, ATurnedTrackComesOutUpright) {
    // Left half red, right half blue, recorded to be shown a quarter turn clockwise.
    fs::path portrait = sandbox.root() / "portrait video.mp4";
    ASSERT_TRUE(writeTestVideo(portrait, 64, 32, kFps, 3, [](int, int x, int) {
        return x < 32 ? VideoColor{250, 20, 20} : VideoColor{20, 20, 250};
    }, 90));
    // The space in the name is written as %20, so the address has to be decoded before the file is
    // opened.
    auto bitmap = VideoFrameGenerator::copyFrame("file://" + sandbox.root().string() + "/portrait%20video.mp4", 0,
                                                 Size{});
    ASSERT_TRUE(bitmap);
    // The turn swaps the sides, 64 x 32 to 32 x 64, and the colours now meet at row 32, between
    // the two sampled rows.
    EXPECT_EQ(bitmap->width(), 32);
    EXPECT_EQ(bitmap->height(), 64);
    EXPECT_TRUE(near(bitmap->pixel(16, 12), {250, 20, 20})) << "the left edge goes to the top: " << text(bitmap->pixel(16, 12));
    EXPECT_TRUE(near(bitmap->pixel(16, 52), {20, 20, 250})) << text(bitmap->pixel(16, 52));
}

TEST_F(VideoFrameGeneratorTest, NothingWhenNoFrameCanBeRead) {
    fs::path notVideo = sandbox.root() / "notes.mp4";
    std::ofstream(notVideo) << "not a film at all";
    const std::string cases[] = {
        notVideo.string(),
        (sandbox.root() / "missing.mp4").string(),
        "",
        "http://127.0.0.1:9/film.mp4",  // no network
        "concat:" + film.string(),      // no FFmpeg pseudo-protocols
        "file://relative/film.mp4",
    };
    for (const auto& url : cases)
        EXPECT_FALSE(VideoFrameGenerator::copyFrame(url, 0, Size{320, 568})) << url;
    // Unlike a time past the end, these give nothing. NaN needs its own case, because a comparison
    // such as seconds < 0 is false for it.
    for (double seconds : {-0.1, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(VideoFrameGenerator::copyFrame(film.string(), seconds, Size{320, 568})) << seconds;
}

}  // namespace qvs::test
