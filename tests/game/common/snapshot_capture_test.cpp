// Snapshot captures on probe scenes of solid pictures standing in for the play scenes: each
// picture read back from "IMAGE.png" (its size, its alpha, what is in it and what is not), the
// temporary title's placement and removal, the dress-up list by the look state, and the follow-up
// that waits for the save.
#include "game/common/snapshot_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/services/host.h"
#include "engine/services/message_box.h"
#include "engine/services/services.h"
#include "engine/scene/menu.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/support/play_screen_fixture.h"
#include "tests/game/common/snapshot_test_support.h"
#include "tests/support/low_memory.h"

namespace {

using snapshottest::pixelAtWindow;
using snapshottest::Px;
using snapshottest::readSnapshot;
using snapshottest::solidSprite;

// Each sprite in a probe scene gets a colour of its own, fully opaque, so one pixel read back
// tells which sprite was drawn on top at that spot. Two sprites sharing a colour in one scene
// would make the pixel checks ambiguous.
constexpr Px kBlue{0, 0, 255, 255};
constexpr Px kRed{255, 0, 0, 255};
constexpr Px kGreen{0, 255, 0, 255};
constexpr Px kMagenta{255, 0, 255, 255};
constexpr Px kCyan{0, 255, 255, 255};
constexpr Px kOrange{255, 128, 0, 255};
constexpr Px kWhite{255, 255, 255, 255};
constexpr Px kDarkRed{128, 0, 0, 255};
constexpr Px kYellow{255, 255, 0, 255};
constexpr Px kDarkGreen{0, 128, 0, 255};
constexpr Px kGrey{128, 128, 128, 255};

/// A running scene whose layer stands in for a play scene: a toolbar menu on top, and whatever
/// sprites the test adds.
class ProbeSceneTest : public glowtest::PlayScreenTest {
protected:
    // Must run before `add` or any capture, because it creates `layer_`. The toolbar item sits at
    // (60, 884) of a 768 x 1024 design, stretched to the window: in a 1136 x 640 window that is
    // (88.75, 552.5).
    void startProbe(engine::Size window) {
        startEngine(window);
        layer_ = std::make_shared<engine::Layer>();
        ASSERT_TRUE(layer_->init());
        auto item = engine::ImageMenuItem::create("Ipad_Menu.png", "Ipad_Menu.png", nullptr);
        item->setPosition(60 * window.width / 768, 884 * window.height / 1024);
        toolbarItem_ = item.get();
        auto menu = engine::Menu::create({item});
        menu->setPosition(0, 0);
        toolbar_ = menu.get();
        // The largest 32-bit z order keeps the toolbar above any sprite a test adds, so a toolbar
        // that was not hidden for the capture would show in the picture.
        layer_->addChild(menu, 2147483647);
        auto scene = engine::Scene::create();
        scene->addChild(layer_);
        engine::SceneController::instance().runWithScene(scene);
    }
    // The raw pointer is taken before the move, since `sprite` is empty afterwards. The layer owns
    // the sprite from then on, so the returned pointer is good only while the sprite stays on the
    // layer.
    engine::Sprite* add(std::shared_ptr<engine::Sprite> sprite, int z = 0) {
        engine::Sprite* raw = sprite.get();
        layer_->addChild(std::move(sprite), z);
        return raw;
    }
    // A missing or unreadable file is recorded as a failure and an empty image is returned,
    // because a fatal assertion cannot be used in a function that returns a value. The test
    // therefore carries on with its own checks after the failure.
    engine::Image snapshot() {
        auto image = readSnapshot();
        EXPECT_TRUE(image.has_value()) << "no readable " << game::snapshotPath();
        return image.value_or(engine::Image{});
    }

    // Shared with the running scene. The two raw pointers below refer to the menu and item that
    // the layer keeps alive through its children.
    std::shared_ptr<engine::Layer> layer_;
    engine::Menu* toolbar_ = nullptr;
    engine::ImageMenuItem* toolbarItem_ = nullptr;
};

// ---- Dress-up ------------------------------------------------------------------------------

class DressupProbeTest : public ProbeSceneTest {
protected:
    // No two of the sprites placed over the background overlap, so the centre of each shows either
    // its own colour or the blue behind it. The body, for example, ends at y 562 and the lip
    // starts at y 590. A new sprite has to keep clear of the others, or the expected pixels
    // change.
    void SetUp() override {
        startProbe({768, 1024});
        n_.background = add(solidSprite(768, 1024, kBlue, 384, 512));
        n_.body = add(solidSprite(100, 100, kRed, 384, 512));
        n_.eyeBack = add(solidSprite(40, 20, kGreen, 300, 700));
        n_.eye = add(solidSprite(40, 20, kMagenta, 384, 700));
        n_.brow = add(solidSprite(40, 10, kCyan, 470, 700));
        n_.lip = add(solidSprite(40, 20, kOrange, 384, 600));
        n_.dress = add(solidSprite(60, 60, kWhite, 384, 300));
        gloves_ = add(solidSprite(60, 60, kDarkRed, 200, 300));
        // The gloves are handed over in `n_` but hidden, which checks that naming a node for the
        // capture does not make an invisible one appear.
        gloves_->setVisible(false);
        n_.gloves = gloves_;
        title_ = add(solidSprite(100, 40, kYellow, 180, 950));
        title_->setVisible(false);
        // On screen, not in the dress-up list: a category icon and the bottom slider.
        add(solidSprite(60, 60, kDarkGreen, 150, 110));
        add(solidSprite(768, 40, kGrey, 384, 20));
    }
    // Builds a new shot on each call, so look values set just before the call are the ones that
    // count.
    void capture(bool finish) {
        game::captureSnapshot(game::dressupShot(*layer_, toolbar_, window_, title_, n_, finish));
    }

    game::DressupSnapshotNodes n_;
    engine::Sprite* gloves_ = nullptr;
    engine::Sprite* title_ = nullptr;
};

struct DressupCase {
    const char* name;
    bool finish;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// message, where it would otherwise dump the struct's bytes.
void PrintTo(const DressupCase& c, std::ostream* os) { *os << c.name; }

class DressupCapture : public DressupProbeTest, public ::testing::WithParamInterface<DressupCase> {};

TEST_P(DressupCapture, ThePictureHoldsTheCharacterAndOnlyTheFinishHoldsTheTitle) {
    // Counted before the capture, so that a node the capture adds and does not take away again
    // shows up as a difference at the end.
    const std::size_t children = layer_->getChildren().size();
    capture(GetParam().finish);

    const engine::Image picture = snapshot();
    EXPECT_EQ(picture.width, 768);
    EXPECT_EQ(picture.height, 1024);
    EXPECT_TRUE(snapshottest::snapshotHasAlpha());
    struct Expect {
        const char* what;
        float x, y;
        Px colour;
    };
    // Blue is the background, so a blue expectation means the thing at that spot was left out of
    // the picture. The eye back and the lip are visible sprites on the layer, yet are expected to
    // be missing because their look values are 0. Only the title's row depends on the kind of
    // capture.
    const Expect expectations[] = {
        {"body", 384, 512, kRed},
        {"eye", 384, 700, kMagenta},
        {"brow", 470, 700, kCyan},
        {"dress", 384, 300, kWhite},
        {"toolbar", toolbarItem_->getPositionX(), toolbarItem_->getPositionY(), kBlue},
        {"category icon", 150, 110, kBlue},
        {"bottom slider", 600, 20, kBlue},
        {"hidden gloves", 200, 300, kBlue},
        {"eye back of look 0", 300, 700, kBlue},
        {"lip of look 0", 384, 600, kBlue},
        {"title", 180, 950, GetParam().finish ? kYellow : kBlue},
    };
    for (const Expect& e : expectations) EXPECT_EQ(pixelAtWindow(picture, e.x, e.y), e.colour) << e.what;

    // The screen as it was: the title hidden, the toolbar showing, nothing added.
    EXPECT_FALSE(title_->isVisible());
    EXPECT_TRUE(toolbar_->isVisible());
    EXPECT_EQ(layer_->getChildren().size(), children);
}

// The last argument turns each case's name into the test's suffix. GoogleTest accepts only
// letters, digits and underscores there and needs the names to be unique, so a new case must
// follow that.
INSTANTIATE_TEST_SUITE_P(Kinds, DressupCapture,
                         ::testing::Values(DressupCase{"Camera", false}, DressupCase{"Finish", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DressupProbeTest, FaceLayersFollowTheLookStateAtCaptureTime) {
    struct LookCase {
        int32_t eyeBack, lip, shineLip;
        Px eyeBackPixel, lipPixel;
    };
    // Zero means nothing was chosen and the layer stays out. The lip has two values that can bring
    // it in: with `LipIndex` 0 and `SineLipIndex` 4 it is drawn, just as with 3 and 0.
    const LookCase cases[] = {
        {0, 0, 0, kBlue, kBlue},
        {2, 0, 0, kGreen, kBlue},
        {0, 3, 0, kBlue, kOrange},
        {0, 0, 4, kBlue, kOrange},
    };
    // All three values are written on every pass, so a choice from the case before cannot leak
    // into the next picture.
    for (const LookCase& c : cases) {
        EyeBackIndex = c.eyeBack;
        LipIndex = c.lip;
        SineLipIndex = c.shineLip;
        capture(false);
        const engine::Image picture = snapshot();
        EXPECT_EQ(pixelAtWindow(picture, 300, 700), c.eyeBackPixel) << "EyeBackIndex " << c.eyeBack;
        EXPECT_EQ(pixelAtWindow(picture, 384, 600), c.lipPixel) << "LipIndex " << c.lip << " SineLipIndex " << c.shineLip;
    }
}

TEST(DressupSnapshotList, DrawsTheLayersInTheirOrderAndLeavesOutUnchosenFaceLayers) {
    game::resetGameState();
    // Owns the nodes for the length of the test, since `n` and the lists hold only raw pointers.
    // When the vector grows it moves the shared pointers, not the nodes, so pointers handed out
    // earlier stay valid.
    std::vector<std::shared_ptr<engine::Node>> keep;
    auto node = [&] {
        keep.push_back(engine::Node::create());
        return keep.back().get();
    };
    // Seventeen separate nodes fill the members in declaration order. As each is a different
    // object, two layers swapped in the list would not compare equal.
    game::DressupSnapshotNodes n{node(), node(), node(), node(), node(), node(), node(), node(), node(),
                                 node(), node(), node(), node(), node(), node(), node(), node()};
    const engine::Node* title = node();
    const std::vector<const engine::Node*> all{n.background, n.body, n.eyeBack, n.eyeBorder, n.cheek, n.eye,
                                               n.brow, n.lip, n.Buti, n.Gogle, n.hair, n.socks, n.dress,
                                               n.Purse, n.Neckles, n.gloves, n.flower, title};
    std::vector<const engine::Node*> lookZero = all;
    // A layer that is left out keeps its place as a null entry instead of shortening the list.
    // That is why the same index can be used in `all`, in `lookZero` and in the expected lists.
    for (int i : {7, 4, 3, 2}) lookZero[i] = nullptr;  // lip, cheek, eye border, eye back
    EXPECT_EQ(game::dressupSnapshotList(n, title), lookZero);

    // One look value at a time, so a layer that reads another value's index shows up here.
    struct Chosen {
        const char* name;
        int32_t* value;
        std::size_t layer;  ///< the index in `all` of the layer the value brings in
    };
    // Both lip values point at index 7, because either of them alone brings in the one lip layer.
    const Chosen chosen[] = {{"EyeBackIndex", &EyeBackIndex, 2}, {"EyeBorderIndex", &EyeBorderIndex, 3},
                             {"ChickIndex", &ChickIndex, 4},     {"LipIndex", &LipIndex, 7},
                             {"SineLipIndex", &SineLipIndex, 7}};
    for (const Chosen& c : chosen) {
        SCOPED_TRACE(c.name);
        // Clears the value set by the previous case, so exactly one look value is non-zero when
        // the list is built.
        game::resetGameState();
        *c.value = 1;
        std::vector<const engine::Node*> expected = lookZero;
        // Puts back only the layer under test. For `ChickIndex` that is index 4, while 2, 3 and 7
        // stay null; code that read the wrong value for a layer would fill a different slot.
        expected[c.layer] = all[c.layer];
        EXPECT_EQ(game::dressupSnapshotList(n, title), expected);
    }

    game::resetGameState();
    // `LipIndex` is left at 0 on purpose: the full list, lip included, has to come out with the
    // shine value alone.
    EyeBackIndex = EyeBorderIndex = ChickIndex = SineLipIndex = 1;
    EXPECT_EQ(game::dressupSnapshotList(n, title), all);
    // The look values are globals, so they are cleared here to keep them from reaching a later
    // test in the same process.
    game::resetGameState();
}

// ---- Spa -----------------------------------------------------------------------------------

struct SpaCase {
    const char* name;
    engine::Size window;
};

void PrintTo(const SpaCase& c, std::ostream* os) { *os << c.name; }

class SpaCapture : public ProbeSceneTest, public ::testing::WithParamInterface<SpaCase> {};

TEST_P(SpaCapture, TheWholeSceneAtTheVisibleAreaWithTheTitleOnTopOfEverything) {
    const engine::Size window = GetParam().window;
    startProbe(window);
    // The two axes scale separately. The tablet window gives 1 and 1; the landscape one gives
    // about 1.48 across and 0.625 up, so code that mixed up the axes would fail there.
    const float xScale = window.width / 768.0f, yScale = window.height / 1024.0f;
    add(solidSprite(static_cast<int>(window.width), static_cast<int>(window.height), kBlue, window.width / 2,
                    window.height / 2));
    // Something above z 30 over the whole top strip: the title is drawn once more above it.
    add(solidSprite(static_cast<int>(window.width), 300, kRed, window.width / 2, window.height - 150), 100);
    const std::size_t children = layer_->getChildren().size();

    game::SnapshotShot shot = game::spaCameraShot(*layer_, toolbar_, xScale, yScale);
    EXPECT_EQ(shot.area, engine::SceneController::instance().getVisibleSize());
    // Look at the temporary title while the capture draws.
    engine::Rect titleBox;
    engine::Vec2 titleScale;
    int titleZ = -1;
    bool titleOnLayer = false;
    // The original function is copied first because `shot.drawList` is about to be replaced by a
    // wrapper that calls it. Calling through `shot.drawList` inside the wrapper would recurse
    // without end.
    auto list = shot.drawList;
    shot.drawList = [&](const engine::Node* title) {
        EXPECT_NE(title, nullptr);
        // The expectation above does not stop the lambda, so the null case needs its own check
        // before the title is read.
        if (title) {
            titleBox = title->boundingBox();
            titleScale = {title->getScaleX(), title->getScaleY()};
            titleZ = title->getLocalZOrder();
            titleOnLayer = title->getParent() == layer_.get();
        }
        return list(title);
    };
    game::captureSnapshot(shot);

    EXPECT_TRUE(titleOnLayer);
    EXPECT_EQ(titleZ, game::kSnapshotTitleZOrder);
    EXPECT_FLOAT_EQ(titleScale.x, xScale);
    EXPECT_FLOAT_EQ(titleScale.y, yScale);
    // The title's left edge is 5 design units from the left and its top 10 below the window's top.
    // On the tablet that is x 5 and y 1014; in landscape about x 7.4 and y 633.75.
    EXPECT_NEAR(titleBox.minX(), 5 * xScale, 1e-3);
    EXPECT_NEAR(titleBox.maxY(), window.height - 10 * yScale, 1e-3);
    EXPECT_EQ(layer_->getChildren().size(), children) << "the temporary title is removed again";
    EXPECT_TRUE(toolbar_->isVisible());

    const engine::Image picture = snapshot();
    EXPECT_EQ(picture.width, static_cast<int>(shot.area.width));
    EXPECT_EQ(picture.height, static_cast<int>(shot.area.height));
    EXPECT_TRUE(snapshottest::snapshotHasAlpha());
    // The toolbar's place shows the red strip; below the strip, the background.
    EXPECT_EQ(pixelAtWindow(picture, toolbarItem_->getPositionX(), toolbarItem_->getPositionY()), kRed);
    // The red strip reaches 300 down from the top, so its lower edge is at y 724 on the tablet and
    // y 340 in landscape. The window's centre, at 512 and 320, lies below it in both; a taller
    // strip would cover the landscape centre.
    EXPECT_EQ(pixelAtWindow(picture, window.width / 2, window.height / 2), kBlue);
    // The title covers part of the red strip inside its box, and nothing outside it.
    int covered = 0, boxPixels = 0;
    // Samples every second pixel in both directions and stays a pixel inside the box, so partly
    // covered edge pixels do not count.
    for (int y = static_cast<int>(titleBox.minY()) + 1; y < static_cast<int>(titleBox.maxY()) - 1; y += 2) {
        for (int x = static_cast<int>(titleBox.minX()) + 1; x < static_cast<int>(titleBox.maxX()) - 1; x += 2) {
            ++boxPixels;
            covered += pixelAtWindow(picture, static_cast<float>(x), static_cast<float>(y)) != kRed ? 1 : 0;
        }
    }
    // The title need not fill its box, so more than a tenth of the samples differing from red is
    // enough. If the strip had been drawn over the title, no sample would differ.
    EXPECT_GT(covered, boxPixels / 10) << "the title is not on top";
    EXPECT_EQ(pixelAtWindow(picture, titleBox.maxX() + 3, titleBox.midY()), kRed);
}

INSTANTIATE_TEST_SUITE_P(Windows, SpaCapture,
                         ::testing::Values(SpaCase{"Tablet", {768, 1024}}, SpaCase{"Landscape", {1136, 640}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProbeSceneTest, TheTargetTakesTheAreaGivenTruncatedToWholePixels) {
    // The spa's visible area may differ from the window: the picture has the area's size.
    startProbe({768, 1024});
    add(solidSprite(768, 1024, kBlue, 384, 512));
    game::SnapshotShot shot;
    shot.layer = layer_.get();
    // The fractions tell the two uses of the area apart: the picture's size drops them, giving 700
    // x 500, while the target is centred on the exact halves, 350.45 and 250.25.
    shot.area = {700.9f, 500.5f};
    const engine::Layer* layer = layer_.get();
    shot.drawList = [layer](const engine::Node*) { return std::vector<const engine::Node*>{layer}; };
    auto target = game::captureSnapshot(shot);
    EXPECT_EQ(target->getPosition(), engine::Vec2(700.9f / 2, 500.5f / 2));
    const engine::Image picture = snapshot();
    EXPECT_EQ(picture.width, 700);
    EXPECT_EQ(picture.height, 500);
    // The far corner of the 700 x 500 picture; blue here shows that the drawing reaches its last
    // column and row.
    EXPECT_EQ(pixelAtWindow(picture, 699, 499), kBlue);
}

TEST_F(ProbeSceneTest, NoMemoryToCaptureFailsThatSaveKeepsTheLastPictureAndPlayGoesOn) {
    if (const char* why = testsupport::whyLowMemoryRunsAreUnavailable()) GTEST_SKIP() << why;
    startProbe({768, 1024});
    add(solidSprite(768, 1024, kBlue, 384, 512));
    const std::size_t children = layer_->getChildren().size();
    // The child reports by returning text: the first step that goes wrong names itself, and an
    // empty string means all of them passed. The address space cap is set only inside this run.
    const std::string report = testsupport::runInChild([&]() -> std::string {
        auto cameraShot = [&](engine::Size area) {
            game::SnapshotShot shot = game::makeupCameraShot(*layer_, toolbar_, area, 1, 1, {});
            const engine::Layer* layer = layer_.get();
            // Replaces the shot's own list with the whole layer followed by the title, so the
            // drawing does not depend on the empty node set passed above.
            shot.drawList = [layer](const engine::Node* title) {
                return std::vector<const engine::Node*>{layer, title};
            };
            return shot;
        };
        if (!game::captureSnapshot(cameraShot(window_))) return "the first capture failed";
        // Saving goes on after the capture returns, so the saver has to be idle before the save's
        // result or the file's bytes are read.
        engine::pngSaver().waitUntilIdle();
        if (game::snapshotSaveFailed()) return "the first save failed";
        const std::string goodBytes = snapshottest::readSnapshotBytes();
        // A picture of 48 MB, a size nothing else uses: its pixels need fresh address space (the
        // heap maps anything this large afresh), which does not fit under the cap, even in a process
        // whose earlier tests left free heap memory behind.
        std::shared_ptr<engine::RenderTarget> target;
        {
            // The cap allows 1 MiB, while 3000 x 4000 pixels at 4 bytes each need 48,000,000
            // bytes. It lasts only to the end of this block, so the later steps, which have to
            // succeed, run without it.
            testsupport::AddressSpaceCap cap(1u << 20);
            if (!cap.active()) return "the cap could not be set";
            target = game::captureSnapshot(cameraShot({3000, 4000}));
        }
        engine::pngSaver().waitUntilIdle();
        // A null target is how the capture reports that it failed. The checks after it make sure
        // the failure undid everything: the old file, the toolbar and the layer's children are as
        // before.
        if (target) return "the capture under the cap did not fail";
        if (!game::snapshotSaveFailed()) return "the save does not read as failed";
        if (snapshottest::readSnapshotBytes() != goodBytes) return "the last good picture was not kept";
        if (!toolbar_->isVisible()) return "the toolbar stayed hidden";
        if (layer_->getChildren().size() != children) return "the temporary title stayed on the layer";
        game::handOverSnapshot(*layer_);
        const auto& shown = engine::recordingMessageBox()->shown();
        // The message is expected at once, with no frame run in between. The empty check has to
        // come first, because calling `back()` on an empty list is undefined.
        if (shown.empty() || shown.back().first != game::kNotSavedTitle) return "the player was not told";
        runFrames(10);
        // A normal capture after the failed one shows that the failure does not stick: the next
        // good save clears the failed state.
        if (!game::captureSnapshot(cameraShot(window_))) return "capturing did not go on";
        engine::pngSaver().waitUntilIdle();
        if (game::snapshotSaveFailed()) return "saving did not go on";
        return "";
    });
    EXPECT_EQ(report, "");
}

// ---- Follow-ups ----------------------------------------------------------------------------

TEST_F(ProbeSceneTest, TheFollowUpComesAfterOneTenthOfASecondOnceAndWaitsForTheSave) {
    startProbe({768, 1024});
    add(solidSprite(768, 1024, kBlue, 384, 512));
    // Saves now wait in a queue until `runQueued` is called, so the test decides when the save
    // ends and can separate the delay from the wait for the save.
    engine::PngSaver& saver = snapshottest::holdSavesBack();
    int followUps = 0;
    auto press = [&] {
        game::captureSnapshot(game::dressupShot(*layer_, toolbar_, window_, nullptr, {}, false));
        // Both presses use the same key, which is what lets the second request join the pending
        // one instead of adding another follow-up.
        game::scheduleSnapshotFollowUp(*layer_, "GoCertificate1", [&] { ++followUps; });
    };
    press();
    runFrames(1);  // scheduled between frames: the next frame counts no time for it
    runFrames(3);
    press();  // a second capture while the first is pending: still one follow-up
    // Far longer than the tenth of a second, so from here on the unfinished save is the only thing
    // holding the follow-up back.
    runSeconds(0.5);
    EXPECT_EQ(followUps, 0) << "the save has not finished";
    EXPECT_TRUE(game::snapshotSaveBusy());
    EXPECT_EQ(saver.runQueued(), 1) << "the newer picture superseded the older one";
    // Once the save is done, a single frame is enough for the overdue follow-up to run; the delay
    // does not start again.
    runFrames(1);
    EXPECT_EQ(followUps, 1);
    runSeconds(0.5);
    EXPECT_EQ(followUps, 1);
}

TEST_F(ProbeSceneTest, AFollowUpOfASavedPictureRunsAtOneTenthOfASecond) {
    startProbe({768, 1024});
    int followUps = 0;
    game::captureSnapshot(game::dressupShot(*layer_, toolbar_, window_, nullptr, {}, false));
    game::scheduleSnapshotFollowUp(*layer_, "OnCamera", [&] { ++followUps; });
    // The first frame counts no time, as the follow-up was scheduled between frames. Five counted
    // frames are still short of a tenth of a second, and the sixth reaches it.
    runFrames(1 + 5);
    EXPECT_EQ(followUps, 0);
    runFrames(1);
    EXPECT_EQ(followUps, 1);
}

// ---- The host's keeping of the picture -----------------------------------------------------

/// A host whose keeping of the picture goes as the case says: still at work for `busyAsks`
/// asks, then `last`.
class ScriptedHost : public engine::RecordingHost {
public:
    // The counter belongs to the test, not the host, and must still exist whenever `handle` runs.
    ScriptedHost(int busyAsks, engine::HostOutcome last, int* takeCameras)
        : busyAsks_(busyAsks), last_(last), takeCameras_(takeCameras) {}
    // Counts camera requests and ignores other operations. The base class is not called, so
    // nothing is recorded there.
    void handle(engine::HostOperation operation) override {
        if (operation == engine::HostOperation::TakeCamera) ++*takeCameras_;
    }
    int busyAsksLeft() const { return busyAsks_; }
    // Each ask uses up one busy answer. With `busyAsks` 3 the first three asks return `Busy` and
    // the fourth, like any after it, returns `last_`.
    engine::HostOutcome snapshotOutcome() override {
        if (busyAsks_ == 0) return last_;
        --busyAsks_;
        return engine::HostOutcome::Busy;
    }

private:
    int busyAsks_;
    engine::HostOutcome last_;
    int* takeCameras_;
};

struct HandOverCase {
    const char* name;
    int busyAsks;
    engine::HostOutcome last;
    const char* title;
    const char* text;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

const HandOverCase kHandOvers[] = {
    {"keptAtOnce", 0, engine::HostOutcome::Done, game::kSavedTitle, game::kSavedText},
    {"notKeptAtOnce", 0, engine::HostOutcome::Failed, game::kNotSavedTitle, game::kNotSavedText},
    {"keptThreeFramesLater", 3, engine::HostOutcome::Done, game::kSavedTitle, game::kSavedText},
    {"notKeptThreeFramesLater", 3, engine::HostOutcome::Failed, game::kNotSavedTitle, game::kNotSavedText},
};

class SnapshotHandOver : public ProbeSceneTest, public testing::WithParamInterface<HandOverCase> {};

TEST_P(SnapshotHandOver, ThePlayerIsToldWhatTheHostDidOnceItHasDoneIt) {
    const HandOverCase& c = GetParam();
    startProbe({768, 1024});
    int takeCameras = 0;
    auto scripted = std::make_unique<ScriptedHost>(c.busyAsks, c.last, &takeCameras);
    // Kept before ownership moves to the engine, so the test can still see how many busy answers
    // are left. It is valid only while this host stays installed.
    ScriptedHost* host = scripted.get();
    engine::installHost(std::move(scripted));
    add(solidSprite(768, 1024, kBlue, 384, 512));
    game::captureSnapshot(game::dressupShot(*layer_, toolbar_, window_, nullptr, {}, false));

    using Shown = std::vector<std::pair<std::string, std::string>>;
    game::handOverSnapshot(*layer_);
    // The host is asked to take the picture at the hand-over itself, before any frame has run.
    EXPECT_EQ(takeCameras, 1);
    // Asked now, then again at later frames while the host is at work; told only after that.
    for (int frame = 0; frame < 2 * c.busyAsks + 2 && engine::recordingMessageBox()->shown().empty(); ++frame) {
        // The loop ends as soon as a message is shown and gives up after 2 * busyAsks + 2 frames,
        // which is 8 for three busy answers and 2 for none. A message that never comes therefore
        // fails the test instead of hanging it.
        runFrames(1);
    }
    // A message shown after only some of the asks would leave busy answers unused, and this count
    // would be above 0.
    EXPECT_EQ(host->busyAsksLeft(), 0) << "told before the host had finished";
    EXPECT_EQ(engine::recordingMessageBox()->shown(), (Shown{{c.title, c.text}}));
    // The extra frames would bring out a second message, or a second request to the host, if the
    // asking went on after the answer.
    runFrames(10);
    EXPECT_EQ(engine::recordingMessageBox()->shown().size(), 1u) << "told once";
    EXPECT_EQ(takeCameras, 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SnapshotHandOver, testing::ValuesIn(kHandOvers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
