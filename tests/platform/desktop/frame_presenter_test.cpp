// What the desktop window uploads and presents: everything at first, nothing for a frame in which
// neither the scene nor an overlay changed, only the scene's damage otherwise (with the overlays
// laid over it, and pixels outside it left as shown), the whole frame when an overlay comes or
// goes, and a present without upload when the window lost its contents.
#include "platform/desktop/frame_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/overlay_message_box.h"

namespace {

// Kept small so that boxes can be written out by hand. Coordinates below have to fit in columns 0
// to 63 and rows 0 to 95, as redAt does no bounds check.
constexpr platform::WindowSize kDevice{64, 96};
// Right and bottom are exclusive: a box's width is right - left, so this one spans the frame
// exactly.
constexpr engine::PixelBox kWhole{0, 0, kDevice.width, kDevice.height};

engine::Image solid(uint8_t value) {
    engine::Image image(kDevice.width, kDevice.height);
    // Each fourth byte is alpha and stays opaque; the three colour bytes share one value, so
    // reading red alone is enough to recognise a solid scene.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = (i % 4 == 3) ? 255 : value;
    return image;
}

uint8_t redAt(const engine::Image& image, int x, int y) { return image.row(y)[x * 4]; }

// Compares edges, not areas: two empty boxes at different positions count as different. For an
// empty result, ask empty() instead.
bool sameBox(engine::PixelBox a, engine::PixelBox b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class FramePresenterTest : public ::testing::Test {
protected:
    // Declared before the overlays, which are built from it. A test calls box.show directly, and
    // the presenter learns of the message through the overlays passed to update.
    platform::OverlayMessageBox box;
    platform::ModalOverlays overlays{box, kDevice};
    platform::FramePresenter presenter{kDevice};
    // A member, so that a test can assign new pixels while &scene stays the same; the checks on
    // &presenter.shown() depend on that address.
    engine::Image scene = solid(40);
};

TEST_F(FramePresenterTest, TheFirstFrameIsUploadedWholeAndAStillOneIsNotPresented) {
    auto first = presenter.update(&scene, overlays, 0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(sameBox(*first, kWhole));
    EXPECT_EQ(redAt(presenter.shown(), 10, 10), 40);
    EXPECT_FALSE(presenter.update(&scene, overlays, 1.0 / 60));
    // An empty damage list counts as no change, so the next update still gives no box.
    presenter.sceneChanged({});
    EXPECT_FALSE(presenter.update(&scene, overlays, 2.0 / 60));
}

TEST_F(FramePresenterTest, OnlyTheScenesDamageIsUploadedAndTheRestStaysAsShown) {
    // A banner keeps the presenter's own copy in use (the banner is at the top, clear of both boxes).
    presenter.setBanner(platform::paintBanner(kDevice.width, kDevice.height, true));
    // Uses up the whole-frame upload that the first frame and the new banner cause; without it the
    // update below would give the whole frame and hide the damage.
    presenter.update(&scene, overlays, 0);
    scene = solid(200);
    // The scene is now 200 everywhere but only these two boxes are reported, so a pixel still at
    // 40 proves that the presenter copied no more than it was told.
    presenter.sceneChanged({{4, 30, 8, 32}, {20, 50, 24, 60}});
    auto upload = presenter.update(&scene, overlays, 1);
    ASSERT_TRUE(upload);
    // The returned box is the smallest one round both changes: left min(4, 20), top min(30, 50),
    // right max(8, 24), bottom max(32, 60). The pixel checked at 30, 70 lies outside even this
    // box.
    EXPECT_TRUE(sameBox(*upload, {4, 30, 24, 60}));
    EXPECT_NE(&presenter.shown(), &scene);
    EXPECT_EQ(redAt(presenter.shown(), 5, 31), 200);
    EXPECT_EQ(redAt(presenter.shown(), 30, 70), 40) << "outside the damage the frame is as it was shown";
}

TEST_F(FramePresenterTest, ChangesFarApartStayApartAndOverlappingOnesAreJoined) {
    presenter.update(&scene, overlays, 0);
    const struct {
        const char* name;
        std::vector<engine::PixelBox> damage;
        std::vector<engine::PixelBox> boxes;  // as the update gives them, in any order
    } cases[] = {
        {"apart", {{0, 0, 4, 4}, {40, 60, 50, 70}}, {{0, 0, 4, 4}, {40, 60, 50, 70}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 20, 12}}, {{0, 0, 20, 12}}},
        {"joinedBoxMeetsAThird", {{30, 0, 40, 4}, {0, 0, 10, 10}, {5, 2, 35, 6}}, {{0, 0, 40, 10}}},
        {"clippedToTheFrame", {{-5, -5, 2, 2}, {60, 90, 80, 120}}, {{0, 0, 2, 2}, {60, 90, 64, 96}}},
    };
    // All cases share one presenter, so each update must also use up its damage: boxes left from
    // an earlier case would spoil the next count. In the third case the first two boxes are apart,
    // but {5, 2, 35, 6} overlaps both and pulls them into one.
    for (const auto& c : cases) {
        presenter.sceneChanged(c.damage);
        ASSERT_TRUE(presenter.update(&scene, overlays, 1)) << c.name;
        std::vector<engine::PixelBox> got = presenter.changedBoxes();
        // Equal counts plus every wanted box found makes an exact match, whatever the order, since
        // no case wants the same box twice.
        ASSERT_EQ(got.size(), c.boxes.size()) << c.name;
        for (const engine::PixelBox& want : c.boxes) {
            EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](engine::PixelBox b) { return sameBox(b, want); }))
                << c.name << ": " << want.left << "," << want.top << " " << want.right << "," << want.bottom;
        }
    }
}

TEST_F(FramePresenterTest, ManySmallChangesAreJoinedWhereLeastIsWastedAndCoverEveryChange) {
    presenter.update(&scene, overlays, 0);
    // One far corner, then a row of 30 small boxes along the top (neighbours 2 pixels apart).
    std::vector<engine::PixelBox> damage{{60, 90, 62, 92}};
    // Box i covers the single pixel at column 2i, so the row runs from column 0 to 59, the last
    // box being {58, 0, 59, 1}. With the corner that makes 31 boxes to bring within
    // kMostChangedBoxes.
    for (int i = 0; i < 30; ++i) damage.push_back({i * 2, 0, i * 2 + 1, 1});
    presenter.sceneChanged(damage);
    ASSERT_TRUE(presenter.update(&scene, overlays, 1));
    const std::vector<engine::PixelBox>& got = presenter.changedBoxes();
    EXPECT_LE(got.size(), platform::kMostChangedBoxes);
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](engine::PixelBox b) { return sameBox(b, {60, 90, 62, 92}); }))
        << "the far corner is not joined to the row";
    // Every change must lie inside one result box; being covered piecemeal by several does not
    // count.
    for (const engine::PixelBox& d : damage) {
        EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](engine::PixelBox b) {
            return b.left <= d.left && b.top <= d.top && b.right >= d.right && b.bottom >= d.bottom;
        })) << d.left << "," << d.top;
    }
    long long area = 0;
    for (const engine::PixelBox& b : got) area += static_cast<long long>(b.right - b.left) * (b.bottom - b.top);
    // The row as one strip is 59 x 1, gaps included, and the corner is 2 x 2. Joining the corner
    // even to the nearest small box would give {58, 0, 62, 92}, an area of 368.
    EXPECT_LE(area, 59 + 4) << "the row joined along itself, not down to the corner";
}

TEST_F(FramePresenterTest, WithNothingOverTheSceneTheScenesFrameShowsWithoutACopy) {
    presenter.update(&scene, overlays, 0);
    // Compares addresses, not pixels: shown() refers to the caller's own image here, so that image
    // must stay alive while it is being shown.
    EXPECT_EQ(&presenter.shown(), &scene);
    presenter.sceneChanged({{4, 10, 8, 12}});
    auto upload = presenter.update(&scene, overlays, 1);
    ASSERT_TRUE(upload);
    EXPECT_TRUE(sameBox(*upload, {4, 10, 8, 12}));
    EXPECT_EQ(&presenter.shown(), &scene);
    // Something comes over the scene: the copy, out of date all this time, is laid out whole.
    scene = solid(90);
    // The scene's new colour is not reported through sceneChanged; the banner alone must make the
    // presenter read the whole scene again.
    presenter.setBanner(platform::paintBanner(kDevice.width, kDevice.height, false));
    auto whole = presenter.update(&scene, overlays, 2);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(sameBox(*whole, kWhole));
    EXPECT_NE(&presenter.shown(), &scene);
    EXPECT_EQ(redAt(presenter.shown(), 30, 10), 90);
    // And goes: the scene's frame shows again, whole.
    presenter.setBanner({});
    auto back = presenter.update(&scene, overlays, 3);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameBox(*back, kWhole));
    EXPECT_EQ(&presenter.shown(), &scene);
}

TEST_F(FramePresenterTest, AMessageOverTheSceneShowsInTheCopyWhateverTheSceneDidBefore) {
    presenter.update(&scene, overlays, 0);
    scene = solid(120);
    presenter.sceneChanged({{0, 0, 2, 2}});
    presenter.update(&scene, overlays, 1);
    box.show("Title", "Text");
    auto shown = presenter.update(&scene, overlays, 2);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(sameBox(*shown, kWhole));
    // Dimmed 120 everywhere, also where the scene changed while it showed directly.
    EXPECT_EQ(redAt(presenter.shown(), 1, 1), redAt(presenter.shown(), 62, 94));
    EXPECT_LT(redAt(presenter.shown(), 62, 94), 120);
    // Between 0 and 120 means dimmed, neither left as it was nor blacked out.
    EXPECT_GT(redAt(presenter.shown(), 62, 94), 0);
}

TEST_F(FramePresenterTest, AnOverlayThatComesOrGoesLaysOutTheWholeFrame) {
    presenter.update(&scene, overlays, 0);
    overlays.showAdvert(1);
    auto shown = presenter.update(&scene, overlays, 1);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(sameBox(*shown, kWhole));
    EXPECT_NE(redAt(presenter.shown(), 30, 50), 40) << "the advert covers the frame";
    EXPECT_FALSE(presenter.update(&scene, overlays, 1.5)) << "an advert standing still changes nothing";
    // Nothing takes the advert down by a call: the time given to update does, here 0.1 seconds
    // past the end of its run from second 1.
    auto gone = presenter.update(&scene, overlays, 1 + platform::kAdvertSeconds + 0.1);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(sameBox(*gone, kWhole));
    EXPECT_EQ(redAt(presenter.shown(), 30, 50), 40);

    box.show("Title", "Text");
    auto message = presenter.update(&scene, overlays, 5);
    ASSERT_TRUE(message);
    EXPECT_TRUE(sameBox(*message, kWhole));
    EXPECT_LT(redAt(presenter.shown(), 1, 1), 40) << "the message box dims the frame";
}

TEST_F(FramePresenterTest, OverlaysStayOnTopOfTheScenesDamage) {
    box.show("Title", "Text");
    presenter.update(&scene, overlays, 0);
    // The scene keeps its value of 40, so the same dimmed value must come out again. The bare
    // scene would give 40, and dimming the already dimmed copy once more would give a darker
    // pixel.
    const uint8_t dimmed = redAt(presenter.shown(), 1, 1);
    presenter.sceneChanged({{0, 0, 4, 4}});
    presenter.update(&scene, overlays, 1);
    EXPECT_EQ(redAt(presenter.shown(), 1, 1), dimmed) << "laid over the scene again, not the scene alone";
}

TEST_F(FramePresenterTest, ALostWindowIsPresentedAgainWithoutAnUpload) {
    presenter.update(&scene, overlays, 0);
    presenter.windowLost();
    auto again = presenter.update(&scene, overlays, 1);
    ASSERT_TRUE(again);
    // An empty box differs from no box: no value means there is nothing to present, while an empty
    // box asks for a present with nothing to upload.
    EXPECT_TRUE(again->empty());
}

TEST_F(FramePresenterTest, NoSceneShowsBlackAndASceneThatComesIsShownWhole) {
    auto blank = presenter.update(nullptr, overlays, 0);
    ASSERT_TRUE(blank);
    EXPECT_EQ(redAt(presenter.shown(), 10, 10), 0);
    // The blank frame is opaque black, not zeroed memory: byte 3 of pixel 10 is its alpha.
    EXPECT_EQ(presenter.shown().row(10)[10 * 4 + 3], 255);
    // No sceneChanged call comes first; going from no scene to one is enough for a whole upload.
    auto first = presenter.update(&scene, overlays, 1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(sameBox(*first, kWhole));
    EXPECT_EQ(redAt(presenter.shown(), 10, 10), 40);
}

TEST_F(FramePresenterTest, ANewBannerLaysOutTheWholeFrame) {
    presenter.update(&scene, overlays, 0);
    // Set after a frame has been shown and with no scene damage, so the whole-frame box can only
    // come from the banner.
    presenter.setBanner(platform::paintBanner(kDevice.width, kDevice.height, true));
    auto shown = presenter.update(&scene, overlays, 1);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(sameBox(*shown, kWhole));
    EXPECT_NE(redAt(presenter.shown(), 2, 2), 40) << "the strip is across the top";
}

}  // namespace
