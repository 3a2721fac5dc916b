// The certificate screen: its layout on a tablet, on the tall phone and on a small phone; the
// snapshot as background and framed photo, and the frame pictures when the snapshot is missing,
// unreadable or could not be saved; home's order (click, video advert, title screen); the photo
// button twice; the share and more buttons; the touch log; a failed finish save that still
// opens a working certificate; and the certificate after a real finish, which shows the pixels the
// save handed over (exactly a decode of the file) unless the file changed after the save.
#include "game/certificate/certificate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/compositor.h"
#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture_cache.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/dressup/dressup.h"
#include "game/support/play_screen_fixture.h"
#include "tests/support/failing_layer_inits.h"
#include "game/title/main_menu.h"
#include "tests/game/common/snapshot_test_support.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

using snapshottest::pixelAtWindow;
using snapshottest::Px;

// Builds the certificate screen in a test window and checks it by its nodes, its textures, drawn
// pixels and a timeline that puts clicks, host requests and messages into one order. Button tests
// note the timeline's length, tap, and compare what was added. A snapshot reaches the screen
// either as a file the test writes or through a finish whose save is held back and then run by
// hand, which lets a test change the file between the save and the change of screen.
constexpr Px kRed{255, 0, 0, 255};
constexpr Px kGreen{0, 255, 0, 255};
constexpr Px kBlue{0, 0, 255, 255};
constexpr Px kWhite{255, 255, 255, 255};

/// A snapshot of four coloured quarters: red top-left, green top-right, blue bottom-left, white
/// bottom-right.
engine::Image quarters(int w, int h) {
    // Four different colours show a picture that is flipped, mirrored or cropped, which a plain
    // one would hide. For 600 x 800 the red quarter covers x 0 to 299 and y 0 to 399, with row 0
    // at the top.
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool top = y < h / 2, left = x < w / 2;
            const Px px = top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
            for (int c = 0; c < 4; ++c) image.row(y)[x * 4 + c] = static_cast<uint8_t>(px[c]);
        }
    }
    return image;
}

class CertificateTest : public glowtest::PlayScreenTest {
protected:
    // The base fixture starts the engine, so the timeline is installed after it.
    void SetUp() override {
        PlayScreenTest::SetUp();
        timeline.install();
    }
    std::shared_ptr<game::Certificate> showCertificate() { return show<game::Certificate>(); }
    /// The timeline from the screen's build on.
    std::vector<std::string> since(std::size_t start) {
        // With the entries BannerHide, click, MoreGame and a start of 1 it returns the last two.
        // The start must be a length read earlier from the same timeline.
        auto all = timeline.entries();
        return {all.begin() + static_cast<long>(start), all.end()};
    }
    // Draws the running scene into an image of the window's size, so pixels are compared as the
    // window would show them, with frame, photo and buttons over the background.
    engine::Image frame() {
        engine::Image image(static_cast<int>(window_.width), static_cast<int>(window_.height));
        engine::drawScene(*engine::SceneController::instance().getRunningScene(), image);
        return image;
    }

    snapshottest::Timeline timeline;
};

// ---- Layout --------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    engine::Size window;
    // Chosen separately from the window size, because the screen's layout depends on both:
    // SmallPhone shares this profile with TallPhone but gets another background.
    bool tallPhone;
    const char* background;
    engine::Vec2 backgroundAt;
    engine::Vec2 backgroundScale;
    engine::Vec2 photoAt;  ///< frame and photo
    engine::Vec2 photoScale;
    // One number for both axes: the buttons keep their proportions even where the photo and its
    // frame are stretched.
    float buttonScale;
    engine::Vec2 homeAt;
    engine::Vec2 photoButtonAt;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// The layout is designed for 768 x 1024. The tall phone's width factor is 640 / 768, about 0.833,
// and its height factor is 1136 / 1024 = 1.109375, the number written out in the table.
const float kTallX = 640.0f / 768.0f;
const float kSmallX = 320.0f / 768.0f;

// For the tall phone the home button moves from (530, 80) to about (441.7, 88.75) and the photo
// button from (690, 826) to about (575, 916.4). Its background has a picture of its own, centred
// in the window and scaled by 0.63 * 0.833 = 0.525 on both axes.
const LayoutCase kLayouts[] = {
    {"Tablet", {768, 1024}, false, "BG-ipad.jpg", {384, 512}, {1, 1}, {384, 542}, {1, 1}, 1, {530, 80}, {690, 826}},
    {"TallPhone", {640, 1136}, true, "BG_Splash-i6+.jpg", {320, 568},
     {static_cast<float>(0.63 * static_cast<double>(kTallX)), static_cast<float>(0.63 * static_cast<double>(kTallX))},
     {384 * kTallX, 542 * 1.109375f}, {kTallX, 1136.0f / 1024.0f}, kTallX, {530 * kTallX, 80 * 1.109375f},
     {690 * kTallX, 826 * 1.109375f}},
    // Also the tall-phone profile, but not 640 x 1136: the tablet background, stretched.
    {"SmallPhone", {320, 568}, true, "BG-ipad.jpg", {384 * kSmallX, 512 * 1.109375f}, {kSmallX, 568.0f / 1024.0f},
     {384 * kSmallX, 542 * 1.109375f}, {kSmallX, 568.0f / 1024.0f}, kSmallX, {530 * kSmallX, 80 * 1.109375f},
     {690 * kSmallX, 826 * 1.109375f}},
};

class CertificateLayout : public CertificateTest, public ::testing::WithParamInterface<LayoutCase> {};

// Positions get a small tolerance because they are products of rounded factors. A null node ends
// this helper but not the calling test, which goes on with its next check.
void expectPlaced(const engine::Node* node, engine::Vec2 at, engine::Vec2 scale) {
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->getPositionX(), at.x, 1e-3f) << node->pictureName();
    EXPECT_NEAR(node->getPositionY(), at.y, 1e-3f) << node->pictureName();
    EXPECT_FLOAT_EQ(node->getScaleX(), scale.x) << node->pictureName();
    EXPECT_FLOAT_EQ(node->getScaleY(), scale.y) << node->pictureName();
}

TEST_P(CertificateLayout, PlacesTheBackgroundTheFrameThePhotoAndTheButtons) {
    const LayoutCase& c = GetParam();
    // Starts the engine again with the case's window after the fixture has already started one,
    // which is why the timeline is installed a second time below.
    startEngine(c.window);
    // Must be set before the screen is built, since the layout is chosen during the build.
    deviceCheck = c.tallPhone ? game::kTallPhoneProfile : 0;
    timeline.install();
    auto screen = showCertificate();

    EXPECT_EQ(screen->background->pictureName(), c.background);
    expectPlaced(screen->background, c.backgroundAt, c.backgroundScale);
    EXPECT_EQ(screen->frame->pictureName(), "BG_Frame_2_PG_4-ipad.jpg");
    expectPlaced(screen->frame, c.photoAt, c.photoScale);
    // No snapshot has been written here, so the photo shows its own frame picture at the same
    // place and scale as the frame behind it.
    EXPECT_EQ(screen->photo->pictureName(), "BG_Frame_1_PG_4-ipad.jpg");
    expectPlaced(screen->photo, c.photoAt, c.photoScale);

    // Drawing order: background, frame, photo, then the menu at the window's origin.
    const auto& children = screen->getChildren();
    // Guards the indexed reads below: with fewer children they would run past the end.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0].get(), screen->background);
    EXPECT_EQ(children[1].get(), screen->frame);
    EXPECT_EQ(children[2].get(), screen->photo);
    EXPECT_EQ(children[3].get(), screen->menu);
    EXPECT_EQ(screen->menu->getPosition(), engine::Vec2(0, 0));

    std::vector<std::string> buttons;
    for (const auto& item : screen->menu->getChildren()) buttons.push_back(item->pictureName());
    // The order in which the buttons were added to the menu, which is not their order on the
    // screen: home comes first here but fourth in the bottom row.
    EXPECT_EQ(buttons, (std::vector<std::string>{"BT_Home_PG_4-ipad.png", "BT_Free_Game_PG_4-ipad.png",
                                                 "BT_Fb_PG_4-ipad.png", "BT_Twitter_PG_4-ipad.png",
                                                 "BT_Email_PG_4-ipad.png", "BT_Camera_PG_4-ipad.png"}));
    const engine::Vec2 s{c.buttonScale, c.buttonScale};
    expectPlaced(screen->homeButton, c.homeAt, s);
    expectPlaced(screen->photoButton, c.photoButtonAt, s);
    // The bottom row: x = 80 + 150 i for Facebook, Twitter, e-mail, home, more.
    const engine::ImageMenuItem* row[] = {screen->facebookButton, screen->twitterButton, screen->emailButton,
                                          screen->homeButton, screen->moreButton};
    // On the tablet this gives x = 80, 230, 380, 530 and 680. Home is number 3, at 530, which
    // agrees with the table's own home position; on the tall phone the same place is 530 * 640 /
    // 768, about 441.7.
    for (int i = 0; i < 5; ++i) {
        expectPlaced(row[i], {(80.0f + 150.0f * static_cast<float>(i)) * (c.window.width / 768.0f), c.homeAt.y}, s);
    }
    // Building the screen makes exactly one entry, the request to hide the banner, and that is why
    // button tests read the timeline's length after the build.
    EXPECT_EQ(timeline.entries(), std::vector<std::string>{"BannerHide"});
}

INSTANTIATE_TEST_SUITE_P(Windows, CertificateLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CertificateTest, FactoryYieldsNothingWhenTheLayerCannotInitialise) {
    // The failure is good for one layer, so the first create returns null and the second one
    // succeeds.
    testsupport::failNextLayerInits(1);
    EXPECT_EQ(game::Certificate::create(), nullptr);
    auto screen = game::Certificate::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->screenName(), "Certificate");
}

// ---- The snapshot --------------------------------------------------------------------------

TEST_F(CertificateTest, TheBackgroundAndThePhotoShowTheWholeSnapshotEachInItsOwnRect) {
    // A size of neither picture, so a sprite that took the snapshot's own size would show it.
    snapshottest::writeSnapshot(quarters(600, 800));
    auto screen = showCertificate();
    ASSERT_TRUE(screen->snapshotShown);
    EXPECT_EQ(screen->photo->getTexture()->name(), game::snapshotPath());
    // Both sprites share one texture, so the picture is held once although it is shown in two
    // sizes.
    EXPECT_EQ(screen->background->getTexture(), screen->photo->getTexture());
    // The sprites keep the sizes of the pictures they replace, 456 x 608 and 768 x 1024, and the
    // 600 x 800 snapshot is scaled to fit. A sprite that took on the snapshot's size would fail
    // here.
    EXPECT_EQ(screen->photo->getContentSize(), engine::Size(456, 608));
    EXPECT_EQ(screen->background->getContentSize(), engine::Size(768, 1024));

    const engine::Image shown = frame();
    const engine::Rect photo = screen->photo->boundingBox();
    struct Spot {
        const char* where;
        float x, y;
        Px colour;
    };
    // The photo is centred at (384, 542), so it spans x 156 to 612 and y 238 to 846 with y
    // upwards, and its red sample lies at (162, 840). Samples sit a few units inside the edges to
    // avoid blended pixels. The background is sampled near the window's sides, where the photo
    // does not cover it.
    const Spot spots[] = {
        {"photo top-left", photo.minX() + 6, photo.maxY() - 6, kRed},
        {"photo top-right", photo.maxX() - 6, photo.maxY() - 6, kGreen},
        {"photo bottom-left", photo.minX() + 6, photo.minY() + 6, kBlue},
        {"photo bottom-right", photo.maxX() - 6, photo.minY() + 6, kWhite},
        {"background top-left", 5, 1018, kRed},
        {"background bottom-right", 763, 160, kWhite},
    };
    for (const Spot& s : spots) EXPECT_EQ(pixelAtWindow(shown, s.x, s.y), s.colour) << s.where;
}

struct NoSnapshotCase {
    const char* name;
    // Runs inside the test, after the fixture's set-up, so the file operations find the engine
    // already started.
    void (*prepare)();
};

void PrintTo(const NoSnapshotCase& c, std::ostream* os) { *os << c.name; }

const NoSnapshotCase kNoSnapshot[] = {
    {"Missing", [] {}},
    {"Unreadable", [] { servicetest::writeFile(game::snapshotPath(), "not a picture at all"); }},
    {"Truncated",
     [] {
         // The cut file begins as a real PNG, so it gets past a look at the first bytes that would
         // already reject the text of the Unreadable case.
         snapshottest::writeSnapshot(quarters(64, 64));
         const std::string bytes = servicetest::readFile(game::snapshotPath());
         servicetest::writeFile(game::snapshotPath(), bytes.substr(0, bytes.size() / 2));
     }},
    // An older picture is in the file, but the latest capture could not be saved.
    {"LatestSaveFailed",
     [] {
         snapshottest::writeSnapshot(quarters(64, 64));
         // An image without pixels cannot be saved. The good file from the line before stays on
         // disk, so the screen has to go by the outcome of the latest save and not by the file
         // being there.
         engine::pngSaver().save(engine::Image{}, game::snapshotPath());
     }},
};

class CertificateWithoutSnapshot : public CertificateTest, public ::testing::WithParamInterface<NoSnapshotCase> {};

TEST_P(CertificateWithoutSnapshot, ShowsTheFramePicturesAndThePhotoButtonSaysNothingWasSaved) {
    GetParam().prepare();
    // Opened before the screen is built, because the single line about the missing picture is
    // written during the build.
    engine::LogCapture log;
    auto screen = showCertificate();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->snapshotShown);
    EXPECT_EQ(screen->photo->pictureName(), "BG_Frame_1_PG_4-ipad.jpg");
    EXPECT_EQ(screen->background->pictureName(), "BG-ipad.jpg");
    EXPECT_EQ(log.textsWithTag("Certificate").size(), 1u);
    frame();  // draws without trouble

    const std::size_t start = timeline.entries().size();
    tap(screen->photoButton);
    // TakeCamera is absent: without a saved picture the button plays its click and shows the
    // message, but asks the host for nothing.
    EXPECT_EQ(since(start), (std::vector<std::string>{"click", snapshottest::notSavedMessage()}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CertificateWithoutSnapshot, ::testing::ValuesIn(kNoSnapshot),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Buttons -------------------------------------------------------------------------------

TEST_F(CertificateTest, HomePlaysTheClickThenAsksForTheVideoAdvertThenOpensTheTitleScreen) {
    auto screen = showCertificate();
    // Taken after the build, so the BannerHide entry is left out of the comparison.
    const std::size_t start = timeline.entries().size();
    tap(screen->homeButton);
    // The title screen's build asks for its footer banner: it came after the advert.
    EXPECT_EQ(since(start), (std::vector<std::string>{"click", "IntertialCall_Video", "BannerShow_Footer"}));
    // The title screen is built during the tap, but it becomes the running scene with the next
    // frame.
    runFrames(1);
    auto* running = engine::SceneController::instance().getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<game::MainMenu*>(running->getChildren().front().get()), nullptr);
}

TEST_F(CertificateTest, ThePhotoButtonHandsTheSameFileOverEachTime) {
    snapshottest::writeSnapshot(quarters(768, 1024));
    // Kept as bytes rather than pixels, so even rewriting the same picture with another encoding
    // would be noticed.
    const std::string before = servicetest::readFile(game::snapshotPath());
    auto screen = showCertificate();
    const std::size_t start = timeline.entries().size();
    tap(screen->photoButton);
    // A second tap must behave like the first; the button neither uses up the picture nor locks
    // itself.
    tap(screen->photoButton);
    const std::string saved = snapshottest::savedMessage();
    EXPECT_EQ(since(start), (std::vector<std::string>{"click", "TakeCamera", saved, "click", "TakeCamera", saved}));
    EXPECT_EQ(servicetest::readFile(game::snapshotPath()), before) << "the screen only reads the file";
}

struct ShareCase {
    const char* name;
    // A pointer to a member: the table can name a button before any screen exists, and the test
    // applies it to the screen it has just built.
    engine::ImageMenuItem* game::Certificate::*button;
    const char* request;
};

void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

class CertificateShare : public CertificateTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(CertificateShare, PlaysTheClickThenAsksTheHostAndStays) {
    auto screen = showCertificate();
    const std::size_t start = timeline.entries().size();
    tap(screen.get()->*GetParam().button);
    tap(screen.get()->*GetParam().button);
    EXPECT_EQ(since(start), (std::vector<std::string>{"click", GetParam().request, "click", GetParam().request}));
    runFrames(1);
    // Compares the address of the layer, so replacing the screen with a new certificate would fail
    // as well.
    EXPECT_EQ(engine::SceneController::instance().getRunningScene()->getChildren().front().get(), screen.get());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, CertificateShare,
    ::testing::Values(ShareCase{"Facebook", &game::Certificate::facebookButton, "PostOnFaceBook"},
                      ShareCase{"Twitter", &game::Certificate::twitterButton, "PostOnTwitter"},
                      ShareCase{"Email", &game::Certificate::emailButton, "PostOnEmail"},
                      ShareCase{"More", &game::Certificate::moreButton, "MoreGame"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CertificateTest, ATouchBeganIsLoggedInTheLayersSpace) {
    showCertificate();
    engine::LogCapture log;
    // Touches count y from the top and the layer counts it from the bottom, so in a window 1024
    // high a touch at y = 200 is logged as 1024 - 200 = 824.
    queueTapAt({100, 200});
    runFrames(1);
    EXPECT_EQ(log.textsWithTag("Certificate"), std::vector<std::string>{"100.000000 824.000000"});
}

// ---- After a failed finish save ------------------------------------------------------------

TEST_F(CertificateTest, AFailedFinishSaveStillOpensAWorkingCertificate) {
    // A stand-in for the dress-up finish: its capture and its GoCertificate follow-up.
    auto layer = std::make_shared<engine::Layer>();
    ASSERT_TRUE(layer->init());
    layer->addChild(snapshottest::solidSprite(768, 1024, kBlue, 384, 512));
    auto scene = engine::Scene::create();
    scene->addChild(layer);
    engine::SceneController::instance().runWithScene(scene);
    // Done after the scene is running and before the capture, so that the save is the step that
    // fails.
    snapshottest::makeWritableDirectoryUnwritable();

    game::captureSnapshot(game::dressupShot(*layer, nullptr, window_, nullptr, {}, true));
    // The follow-up has to run although the save failed, or the player would stay on the finished
    // dress-up screen.
    game::scheduleSnapshotFollowUp(*layer, "GoCertificate", [] { game::SceneManager::goCertificate(); });
    runSeconds(0.2);
    auto* screen = dynamic_cast<game::Certificate*>(
        engine::SceneController::instance().getRunningScene()->getChildren().front().get());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->snapshotShown);
    EXPECT_EQ(screen->photo->pictureName(), "BG_Frame_1_PG_4-ipad.jpg");
    EXPECT_EQ(engine::SceneController::instance().getTextureCache().handedOverPath(), "")
        << "a picture that was not saved is not held for the screen either";

    const std::size_t start = timeline.entries().size();
    // Home comes last because it leaves the screen, and the buttons before it need the screen
    // still in place. The photo button gives the not-saved message where TakeCamera would
    // otherwise stand.
    for (engine::ImageMenuItem* b : {screen->facebookButton, screen->twitterButton, screen->emailButton,
                                     screen->moreButton, screen->photoButton, screen->homeButton}) {
        tap(b);
    }
    EXPECT_EQ(since(start),
              (std::vector<std::string>{"click", "PostOnFaceBook", "click", "PostOnTwitter", "click", "PostOnEmail",
                                        "click", "MoreGame", "click", snapshottest::notSavedMessage(), "click",
                                        "IntertialCall_Video", "BannerShow_Footer"}));
}

// ---- After a real finish: the pixels the save handed over ------------------------------------

engine::Scene* runningScene() { return engine::SceneController::instance().getRunningScene(); }

// Null when no scene runs, when the scene is empty or when its first child is another screen, so
// the same call can prove that the certificate is not open yet and later that it is.
game::Certificate* runningCertificate() {
    engine::Scene* scene = runningScene();
    return scene && !scene->getChildren().empty()
               ? dynamic_cast<game::Certificate*>(scene->getChildren().front().get())
               : nullptr;
}

// Alpha is the fourth byte of a pixel in either pixel order, hence the start at 3 and the step of
// 4.
bool isOpaque(const engine::Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255) return false;
    return true;
}

/// Rewrites the file's bytes in place with the same length and puts its time back: the file is
/// another one, with the stamp of the one written.
void changeBehindTheStamp(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    servicetest::writeFile(path, bytes);
    // utimensat expects the access time first and the modification time second.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Makes sure the helper did what its callers rely on: the same inode and the same length. A
    // file replaced by a rename would have a new inode and could be told apart without reading it.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
}

struct FinishCase {
    const char* name;
    // The order of the colour bytes in memory. Both are run because the file's order is fixed, so
    // one of the two needs its channels swapped on the way to the file and back.
    engine::PixelOrder order;
    /// The dress-up screen's own finish (an opaque picture), or a stand-in for it whose picture is
    /// translucent (its capture and follow-up as the finish makes them).
    bool translucent;
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

const FinishCase kFinishes[] = {
    {"DressupRgba", engine::PixelOrder::Rgba, false},
    {"DressupBgra", engine::PixelOrder::Bgra, false},
    {"TranslucentRgba", engine::PixelOrder::Rgba, true},
    {"TranslucentBgra", engine::PixelOrder::Bgra, true},
};

class CertificateAfterFinish : public CertificateTest, public ::testing::WithParamInterface<FinishCase> {
protected:
    // Puts the default pixel order back before the base class cleans up, so a Bgra case cannot
    // influence the tests after it.
    void TearDown() override {
        engine::setPixelOrder(engine::PixelOrder::Rgba);
        CertificateTest::TearDown();
    }
    /// Presses finish (or its stand-in); the save is written by the test (runQueued).
    void pressFinish() {
        if (GetParam().translucent) {
            auto layer = std::make_shared<engine::Layer>();
            ASSERT_TRUE(layer->init());
            // Half covered by a half-transparent sprite whose red is above its alpha (as additive
            // particles leave pixels), which its file cannot hold; the rest of the picture is clear.
            auto half = snapshottest::solidSprite(384, 1024, {200, 40, 20, 128}, 192, 512);
            // Undoing the alpha would need a red of 200 * 255 / 128, about 398, while an 8-bit
            // channel ends at 255. The captured pixels and a decode of their file therefore
            // differ, and the test can tell whether the handed-over picture was brought to what
            // the file really holds.
            layer->addChild(half);
            auto scene = engine::Scene::create();
            scene->addChild(layer);
            engine::SceneController::instance().runWithScene(scene);
            // The sprite is passed as a raw pointer; the layer it was added to keeps it alive.
            game::captureSnapshot(game::dressupShot(*layer, nullptr, window_, nullptr, {.background = half.get()}, true));
            game::scheduleSnapshotFollowUp(*layer, "GoCertificate", [] { game::SceneManager::goCertificate(); });
            return;
        }
        auto dressup = show<game::Dressup>();
        // Three taps lead from the first page to page index 3, where finish is pressed. The check
        // below stops the helper if a tap was missed, so that a wrong page is reported as such.
        for (int i = 0; i < 3; ++i) tap(dressup->toolbar.nextArrow);
        ASSERT_EQ(dressup->pageIndex, 3);
        tap(dressup->toolbar.finishButton);
    }
    /// The finish up to its saved file, its follow-up not run yet.
    void finishAndSave(engine::PngSaver& saver) {
        pressFinish();
        // The same time is enough for the certificate to open in the failed-save test, so its
        // absence here comes from the save still waiting and not from too short a delay.
        runSeconds(0.2);
        ASSERT_EQ(runningCertificate(), nullptr) << "the follow-up waits for the save";
        // Exactly one save must be waiting: none would mean that finish captured nothing, two that
        // it captured twice.
        ASSERT_EQ(saver.runQueued(), 1);
    }
};

TEST_P(CertificateAfterFinish, ShowsTheHandedOverPixelsWhichAreADecodeOfTheFileByteForByte) {
    const testsupport::ScopedPixelOrder order(GetParam().order);
    engine::PngSaver& saver = snapshottest::holdSavesBack();
    finishAndSave(saver);
    const std::string written = servicetest::readFile(game::snapshotPath());
    const std::optional<engine::Image> decoded = snapshottest::readSnapshot();
    ASSERT_TRUE(decoded);
    // Checks the case itself: a translucent case that came out opaque would not test the alpha
    // conversion at all.
    EXPECT_EQ(isOpaque(*decoded), !GetParam().translucent);
    // The file now holds other bytes with its stamp kept: what shows can only be what was handed over.
    std::string other = written;
    // Flipping bits changes each byte touched but not the length, so the file's size stays the
    // same, which changeBehindTheStamp insists on. The first 60 and last 20 bytes are left as they
    // were.
    for (std::size_t i = 60; i < other.size() - 20; ++i) other[i] = static_cast<char>(other[i] ^ 0x5a);
    changeBehindTheStamp(game::snapshotPath(), other);

    engine::LogCapture log;
    // One frame is enough for the follow-up to run now that the save is done.
    runFrames(1);
    game::Certificate* screen = runningCertificate();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->snapshotShown);
    EXPECT_TRUE(log.textsWithTag("Certificate").empty());
    const engine::Image& shown = screen->photo->getTexture()->image();
    // Compares with the decode made before the file was altered. A screen that read the file now
    // would find other bytes, so equality proves that the handed-over pixels were used and that
    // they equal a decode of the file as saved.
    EXPECT_TRUE(shown.width == decoded->width && shown.height == decoded->height && shown.pixels == decoded->pixels);
    EXPECT_EQ(screen->background->getTexture(), screen->photo->getTexture());
    // An empty path means that the cache no longer holds the picture for a later screen once this
    // one has taken it.
    EXPECT_EQ(engine::SceneController::instance().getTextureCache().handedOverPath(), "");
}

TEST_P(CertificateAfterFinish, EqualsTheCertificateShownFromTheFileAlone) {
    const testsupport::ScopedPixelOrder order(GetParam().order);
    engine::PngSaver& saver = snapshottest::holdSavesBack();
    finishAndSave(saver);
    runFrames(1);
    ASSERT_NE(runningCertificate(), nullptr);
    // Drawn before the cache is emptied, while the screen still shows the handed-over picture.
    const engine::Image handedOver = frame();
    // The same file shown by a certificate that has to decode it.
    engine::SceneController::instance().getTextureCache().removeAll();
    auto fromFile = showCertificate();
    ASSERT_TRUE(fromFile->snapshotShown);
    const engine::Image decoded = frame();
    EXPECT_TRUE(handedOver.pixels == decoded.pixels);
}

INSTANTIATE_TEST_SUITE_P(Finishes, CertificateAfterFinish, ::testing::ValuesIn(kFinishes),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChangedFileCase {
    const char* name;
    // Runs after the save and before the follow-up, so the handed-over picture is already out of
    // date when the certificate opens.
    void (*change)();
    /// The certificate's log line, or null when it shows the new file.
    const char* logged;
};

void PrintTo(const ChangedFileCase& c, std::ostream* os) { *os << c.name; }

// The three cases cover a good new file, no file and a damaged one. In none of them may the
// handed-over picture be shown, although it is still in memory.
const ChangedFileCase kChangedFiles[] = {
    {"ReplacedByAnotherPicture", [] { snapshottest::writeSnapshot(quarters(600, 800)); }, nullptr},
    {"Removed", [] { ASSERT_EQ(::unlink(game::snapshotPath().c_str()), 0); }, "no snapshot at "},
    {"Corrupt",
     [] {
         const std::string bytes = servicetest::readFile(game::snapshotPath());
         servicetest::writeFile(game::snapshotPath(), bytes.substr(0, bytes.size() / 2));
     },
     "cannot be read"},
};

class CertificateAfterFinishAndChange : public CertificateTest,
                                        public ::testing::WithParamInterface<ChangedFileCase> {};

TEST_P(CertificateAfterFinishAndChange, ReadsTheFileAsItStandsNow) {
    // Must come before the finish, so that its save waits in the queue until the test runs it.
    engine::PngSaver& saver = snapshottest::holdSavesBack();
    auto dressup = show<game::Dressup>();
    for (int i = 0; i < 3; ++i) tap(dressup->toolbar.nextArrow);
    tap(dressup->toolbar.finishButton);
    runSeconds(0.2);
    ASSERT_EQ(saver.runQueued(), 1);
    // Unlike changeBehindTheStamp, these changes do not put the file's time back, so the
    // certificate can notice that the file is no longer the one that was saved.
    GetParam().change();

    engine::LogCapture log;
    runFrames(1);
    game::Certificate* screen = runningCertificate();
    ASSERT_NE(screen, nullptr);
    const std::vector<std::string> lines = log.textsWithTag("Certificate");
    // A null text marks the case in which the new file is good: the screen must show it without a
    // log line, and the checks for the frame picture are skipped.
    if (!GetParam().logged) {
        ASSERT_TRUE(screen->snapshotShown);
        EXPECT_TRUE(lines.empty());
        // Decoded from the file as it is after the change, so the handed-over dress-up picture
        // would not match its 600 x 800 quarters.
        const std::optional<engine::Image> now = snapshottest::readSnapshot();
        ASSERT_TRUE(now);
        EXPECT_TRUE(screen->photo->getTexture()->image().pixels == now->pixels);
        return;
    }
    EXPECT_FALSE(screen->snapshotShown);
    EXPECT_EQ(screen->photo->pictureName(), "BG_Frame_1_PG_4-ipad.jpg");
    ASSERT_EQ(lines.size(), 1u);
    // Looks for a part of the line, since the rest can hold the file's path, which differs between
    // machines.
    EXPECT_NE(lines[0].find(GetParam().logged), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Changes, CertificateAfterFinishAndChange, ::testing::ValuesIn(kChangedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
