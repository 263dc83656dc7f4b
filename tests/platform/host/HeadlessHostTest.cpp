/*
 * Draws one small demo screen through HeadlessHost and checks the result by reading pixels, by
 * looking views up and by dumping the view tree. The fixture loads the screen into a fresh host
 * for each test; a test then changes views, moves animations on with advance(), and calls render()
 * or renderIfNeeded() for the next frame. Positions are in points, as in the screen's own layout,
 * and the fixture's helpers turn them into pixels. Moving a view in the demo screen therefore
 * means moving the points that the tests read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ViewQuery.h"
#include "platform/ui/animation/Transition.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/PoisoningView.h"
#include "tests/support/TempSandbox.h"

namespace qvs {
namespace {

// A screen of a few kinds of view: Chinese and Latin labels, a button, a picture with rounded
// corners and a bordered box, on white.
class DemoScreen : public ViewController {
public:
    // Null until viewDidLoad() has run. They are public because the tests change the views and
    // compare search results with them.
    std::shared_ptr<Label> chinese, latin;
    std::shared_ptr<Button> button;
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<View> box;

    void viewDidLoad() override {
        view()->setBackgroundColor(Color::whiteColor());
        chinese = std::make_shared<Label>(Rect{20, 40, 280, 40});
        chinese->setText("变美日记");
        chinese->setFont(Font::boldSystemFont(30));
        chinese->setTextColor(Color::redColor());
        view()->addSubview(chinese);

        latin = std::make_shared<Label>(Rect{20, 90, 280, 30});
        latin->setText("Hello Quvessa");
        latin->setFont(Font::systemFont(24));
        latin->setTextColor(Color::blueColor());
        view()->addSubview(latin);

        button = std::make_shared<Button>(Rect{20, 140, 120, 44});
        button->setTitle("确定", ControlState::Normal);
        button->setTitleColor(Color::whiteColor(), ControlState::Normal);
        button->setBackgroundColor(Color::rgba(1, 0.5, 0));
        button->setTag(7);
        view()->addSubview(button);

        Canvas paint(Size{100, 100}, 2);
        paint.setFillColor(Color::greenColor());
        paint.fillRect({0, 0, 100, 100});
        picture = std::make_shared<ImageView>(paint.makeImage());
        picture->setFrame({20, 200, 100, 100});
        picture->layer().setCornerRadius(30);
        // The radius rounds what the view clips to, so the picture's corners show the white
        // behind; the PNG test reads two of them.
        picture->setClipsToBounds(true);
        view()->addSubview(picture);

        box = std::make_shared<View>(Rect{160, 200, 100, 100});
        box->layer().setBorderWidth(6);
        box->layer().setBorderColor(Color::blackColor());
        view()->addSubview(box);
    }
};

class HeadlessHostTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host = std::make_unique<HeadlessHost>();
        // This has to load the screen's view: DumpsTheTree uses screen->box straight away, before
        // anything is drawn.
        host->setRootViewController(screen);
    }
    void TearDown() override {
        host.reset();
        UiTest::TearDown();
    }
    // Share of pixels in a rectangle (points) close to a colour.
    static double share(const Image& image, const Rect& r, Rgba8 colour) {
        int hits = 0, all = 0;
        double s = image.scale();
        // Upper edges are left out, so rectangles side by side share no pixel: {20, 40, 140, 40}
        // at scale 2 covers x 40 to 319 and y 80 to 159, 22,400 pixels. Alpha is not compared.
        for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
            for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
                Rgba8 p = image.uprightPixel(x, y);
                ++all;
                if (std::abs(p.r - colour.r) < 40 && std::abs(p.g - colour.g) < 40 && std::abs(p.b - colour.b) < 40) ++hits;
            }
        return all ? double(hits) / all : 0;
    }
    static Rgba8 at(const Image& image, double x, double y) {
        return image.uprightPixel(int(x * image.scale()), int(y * image.scale()));
    }

    test::TempSandbox sandbox;
    std::shared_ptr<DemoScreen> screen = std::make_shared<DemoScreen>();
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(HeadlessHostTest, DemoScreenRendersToPngAtTheScreensScale) {
    auto path = sandbox.root() / "demo.png";
    if (const char* keep = std::getenv("QVS_KEEP_DEMO_PNG")) path = keep;
    ASSERT_TRUE(host->writePng(path));
    auto image = Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    // The same pixels at the screen's scale of 2, so that at() and share() turn points into the
    // right ones.
    image = Image::make(image->bitmapPtr(), 2);

    const Rgba8 white{255, 255, 255, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255},
        black{0, 0, 0, 255}, orange{255, 128, 0, 255};
    EXPECT_EQ(at(*image, 300, 500), white);
    // Text: some ink of its colour, mostly background.
    double ink = share(*image, {20, 40, 140, 40}, red);
    // Both bounds matter: the lower one fails when no text is drawn, the upper one when the area
    // is filled instead.
    EXPECT_GT(ink, 0.05);
    EXPECT_LT(ink, 0.6);
    ink = share(*image, {20, 90, 200, 30}, blue);
    EXPECT_GT(ink, 0.03);
    EXPECT_LT(ink, 0.6);
    EXPECT_EQ(share(*image, {200, 40, 100, 80}, red) + share(*image, {200, 40, 100, 80}, blue), 0)
        << "text stays left-aligned in its label";
    // The button: its colour with white title strokes inside.
    EXPECT_GT(share(*image, {20, 140, 120, 44}, orange), 0.6);
    EXPECT_GT(share(*image, {20, 140, 120, 44}, white), 0.01);
    EXPECT_EQ(share(*image, {20, 140, 40, 44}, white), 0) << "the title is centred";
    // The picture with rounded corners.
    EXPECT_EQ(at(*image, 70, 250), green);
    // One point in from the corner lies outside the rounding: from the arc's centre (50, 230) it
    // is about 41 points away, more than the radius of 30.
    EXPECT_EQ(at(*image, 21, 201), white);
    EXPECT_EQ(at(*image, 119, 299), white);
    // The bordered box.
    EXPECT_EQ(at(*image, 162, 250), black);
    EXPECT_EQ(at(*image, 210, 250), white);
}

// A view that makes Cairo fail on every frame, with a view of its own inside: the two frames it
// fails in a row are told, then it is left out with what it holds, and the rest of the window
// (drawn before and after it) shows on every later frame.
TEST_F(HeadlessHostTest, AViewWhoseDrawingFailsOnEveryFrameIsLeftOutAfterTwoWithWhatItHolds) {
    auto poison = std::make_shared<test::PoisoningView>(Rect{160, 320, 140, 100}, test::PoisoningView::Fails::Every);
    auto inside = std::make_shared<View>(Rect{10, 10, 50, 50});
    inside->setBackgroundColor(Color::blackColor());
    poison->addSubview(inside);
    screen->view()->addSubview(poison);
    auto after = std::make_shared<View>(Rect{20, 320, 100, 100});
    after->setBackgroundColor(Color::blueColor());
    screen->view()->addSubview(after);

    for (int frame = 1; frame <= 2; ++frame) {
        host->render();
        EXPECT_FALSE(host->frameFailure().empty()) << "frame " << frame;
    }
    screen->box->setBackgroundColor(Color::redColor());
    auto image = host->render();
    ASSERT_TRUE(image);
    EXPECT_EQ(host->frameFailure(), "");
    // Still two after the third frame, so the view was no longer asked to draw.
    EXPECT_EQ(poison->draws(), 2);
    EXPECT_EQ(at(*image, 70, 250), (Rgba8{0, 255, 0, 255})) << "the picture, drawn before";
    EXPECT_EQ(at(*image, 200, 250), (Rgba8{255, 0, 0, 255})) << "the box's new colour";
    EXPECT_EQ(at(*image, 70, 370), (Rgba8{0, 0, 255, 255})) << "the view drawn after";
    // (180, 340) lies in the black inner view, which covers 170 to 220 by 330 to 380, so white
    // shows that it was left out along with its parent.
    EXPECT_EQ(at(*image, 180, 340), (Rgba8{255, 255, 255, 255})) << "nothing of the failing view's own";
}

TEST_F(HeadlessHostTest, RendersOnlyWhenSomethingChanged) {
    ASSERT_TRUE(host->renderIfNeeded());
    EXPECT_EQ(host->renderIfNeeded(), nullptr);
    screen->box->setBackgroundColor(Color::blueColor());
    auto image = host->renderIfNeeded();
    ASSERT_TRUE(image);
    EXPECT_EQ(at(*image, 210, 250), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(host->renderIfNeeded(), nullptr);

    View::animate(0.5, [&] { screen->box->setAlpha(0.5); });
    EXPECT_TRUE(host->renderIfNeeded());
    EXPECT_TRUE(host->renderIfNeeded()) << "redrawn every frame while animating";
    host->advance(0.5);
    // The animation has ended, yet its final look still has to be drawn once; only then is there
    // nothing more to do.
    EXPECT_TRUE(host->renderIfNeeded());
    EXPECT_EQ(host->renderIfNeeded(), nullptr);
}

TEST_F(HeadlessHostTest, AFadeAddedRightAfterAChangeStartsFromTheLookLastDrawn) {
    // Without this frame there would be no white look to fade from.
    host->render();
    // The new look first, then the fade, in the same turn (a picture that just arrived).
    screen->box->setBackgroundColor(Color::blueColor());
    auto fade = Transition::make(TransitionType::Fade);
    fade->duration = 1.0;
    screen->box->layer().addAnimation(fade, "picDownload");
    host->advance(0.5);
    Rgba8 half = at(*host->render(), 210, 250);
    // The white shown before fades out over the blue fading in.
    EXPECT_GT(half.r, 150);
    // Halfway, blue at half strength over the white screen gives red 128, and the old white at
    // half strength over that gives about 191. A plain mix of the two would stay at 128 and fall
    // below the range.
    EXPECT_LT(half.r, 230);
    EXPECT_EQ(half.g, half.r);
    EXPECT_EQ(half.b, 255);
    host->advance(0.5);
    EXPECT_EQ(at(*host->render(), 210, 250), (Rgba8{0, 0, 255, 255}));
}

TEST_F(HeadlessHostTest, FindsViewsByTextTagAndClass) {
    EXPECT_EQ(host->findViewWithText("变美日记"), screen->chinese.get());
    // The flag accepts a part of the text, here of "Hello Quvessa"; without it the whole text has
    // to match, as the next line shows.
    EXPECT_EQ(host->findViewWithText("Quvessa", true), screen->latin.get());
    EXPECT_EQ(host->findViewWithText("Quvessa"), nullptr);
    // The title sits in a label inside the button, yet the button itself is what the search gives.
    EXPECT_EQ(host->findViewWithText("确定"), screen->button.get());
    EXPECT_EQ(host->findViewWithTag(7), screen->button.get());
    EXPECT_EQ(host->findViewsOfClass("Label").size(), 3u);  // the button's title too
    screen->chinese->setHidden(true);
    EXPECT_EQ(host->findViewWithText("变美日记"), nullptr) << "hidden views are not found by text";
    screen->chinese->setHidden(false);
    screen->view()->setAlpha(0);
    EXPECT_EQ(host->findViewWithText("变美日记"), nullptr);
}

TEST_F(HeadlessHostTest, DumpsTheTree) {
    screen->box->setHidden(true);
    std::string dump = host->dumpTree();
    // rfind() from position 0 can only match at the start, so this compares the first lines; each
    // level is indented by two spaces.
    EXPECT_EQ(dump.rfind("Window (0, 0, 320, 568)\n  View (0, 0, 320, 568)\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("    Label (20, 40, 280, 40) \"变美日记\"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    Button (20, 140, 120, 44) \"确定\"\n"), std::string::npos) << dump;
    // Hidden views stay in the dump and are marked, while the search by text leaves them out.
    EXPECT_NE(dump.find("    View (160, 200, 100, 100) hidden\n"), std::string::npos) << dump;
}

}  // namespace
}  // namespace qvs
