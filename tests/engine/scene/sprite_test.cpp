// Sprites and image menu items: content size from the picture, picture swaps, the stretched
// snapshot texture, and the quad each one hands to the canvas.
#include <gtest/gtest.h>

#include "engine/render/recording_canvas.h"
#include "engine/render/texture.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "tests/engine/support/engine_test.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::RecordingCanvas;

// Adds a folder of generated pictures to the engine set up by the base fixture. The two sizes
// differ in both width and height, so a size assertion tells which picture is in use.
class SpriteTest : public enginetest::EngineTest {
protected:
    // The folder is made after the base set-up and dropped before the base tear-down, so it exists
    // only while the engine of this test does.
    void SetUp() override {
        EngineTest::SetUp();
        pictures = std::make_unique<enginetest::PictureFolder>();
        pictures->add("wide.png", 40, 20);
        pictures->add("tall.png", 10, 30);
    }
    void TearDown() override {
        pictures.reset();
        EngineTest::TearDown();
    }
    // Held by pointer so that its lifetime follows SetUp and TearDown and not the fixture's
    // constructor and destructor.
    std::unique_ptr<enginetest::PictureFolder> pictures;
};

TEST_F(SpriteTest, ContentSizeIsThePicturesAndFollowsSetPicture) {
    auto sprite = engine::Sprite::create("wide.png");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(sprite->pictureName(), "wide.png");
    EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    sprite->setPicture("tall.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 30));
    EXPECT_EQ(sprite->pictureName(), "tall.png");
    // Compares pointers: asking the cache for the same name must give the very texture the sprite
    // holds, not an equal copy.
    EXPECT_EQ(sprite->getTexture(), controller().getTextureCache().getTexture("tall.png")) << "one texture per name";
}

TEST_F(SpriteTest, AMissingPictureShowsThePlaceholderUnderItsName) {
    auto sprite = engine::Sprite::create("nowhere.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
    // With no picture to measure, the size is the placeholder's 64 by 64, while pictureName()
    // still gives the name that was asked for.
    EXPECT_EQ(sprite->getContentSize(), Size(64, 64));
    EXPECT_EQ(sprite->pictureName(), "nowhere.png");
}

TEST_F(SpriteTest, KeepingTheRectStretchesTheWholeNewTexture) {
    auto sprite = engine::Sprite::create("wide.png");
    auto snapshot = enginetest::makeTexture("snapshot", 768, 1024);
    // Only the texture changes here. The quad reads the full 768 by 1024 source and squeezes it
    // into 40 by 20, so each axis gets its own factor (19.2 and 51.2) and proportions are not
    // kept.
    sprite->setTextureKeepingRect(snapshot);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    RecordingCanvas canvas;
    sprite->visit(canvas, engine::AffineTransform::identity());
    ASSERT_EQ(canvas.quads().size(), 1u);
    EXPECT_EQ(canvas.quads()[0].texture, snapshot.get());
    EXPECT_EQ(canvas.quads()[0].source, Rect(0, 0, 768, 1024));
    EXPECT_EQ(canvas.quads()[0].dest, Size(40, 20));
    // setTexture, in contrast, takes the texture's size.
    sprite->setTexture(snapshot);
    EXPECT_EQ(sprite->getContentSize(), Size(768, 1024));
}

TEST_F(SpriteTest, DrawHandsItsOwnLookToTheCanvas) {
    auto parent = engine::Sprite::create("wide.png");
    parent->setPosition(100, 200);
    parent->setFlipX(true);
    parent->setOpacity(128);
    parent->setColor({255, 0, 0});
    parent->setBlendFunc(engine::kBlendOutReverse);
    auto child = engine::Sprite::create("tall.png");
    child->setPosition(5, 5);
    parent->addChild(child);

    RecordingCanvas canvas;
    // A small shift from the caller, with different x and y, shows that the transform passed to
    // visit is combined with the node's own.
    const auto offset = engine::AffineTransform::translation(1, 2);
    parent->visit(canvas, offset);
    ASSERT_EQ(canvas.quads().size(), 2u);
    const engine::TextureQuad& p = canvas.quads()[0];
    EXPECT_EQ(p.source, Rect(0, 0, 40, 20));
    EXPECT_EQ(p.dest, Size(40, 20));
    EXPECT_EQ(p.toCanvas, offset.concat(parent->nodeToParentTransform()));
    // The centre anchor of a 40 by 20 sprite is (20, 10), so its corner lies at (100 - 20, 200 -
    // 10) = (80, 190), and the offset moves it to (81, 192). Were the mirroring part of the
    // transform, the corner would land at x = 121; it travels as the flipX flag instead.
    EXPECT_EQ(p.toCanvas.apply({0, 0}), engine::Vec2(81, 192));
    EXPECT_TRUE(p.flipX);
    EXPECT_EQ(p.opacity, 128);
    EXPECT_EQ(p.color, (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(p.blend, engine::kBlendOutReverse);
    // Flip, opacity and colour are the node's own: the child is neither mirrored nor faded.
    const engine::TextureQuad& c = canvas.quads()[1];
    EXPECT_FALSE(c.flipX);
    EXPECT_EQ(c.opacity, 255);
    EXPECT_EQ(c.color, engine::kWhite);
    EXPECT_EQ(c.blend, engine::kBlendOver);
    // Starts from the parent's corner (81, 192), adds the child's position (5, 5) and takes off
    // its anchor (5, 15), half of 10 by 30: (81, 182).
    EXPECT_EQ(c.toCanvas.apply({0, 0}), engine::Vec2(81 + 5 - 5, 192 + 5 - 15));
}

TEST_F(SpriteTest, MenuItemShowsSelectedPictureWhilePressedAndSwapsOnlyTheNormalOne) {
    auto item = engine::ImageMenuItem::create("wide.png", "tall.png", nullptr);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    EXPECT_EQ(item->pictureName(), "wide.png");
    // Draws the item on a fresh canvas and names the texture used. Anything but exactly one quad
    // gives "?", so drawing both pictures at once, or none, fails the comparisons too.
    auto drawnTexture = [&] {
        RecordingCanvas canvas;
        item->visit(canvas, engine::AffineTransform::identity());
        return canvas.quads().size() == 1 ? canvas.quads()[0].texture->name() : std::string("?");
    };
    EXPECT_EQ(drawnTexture(), "wide.png");
    item->selected();
    EXPECT_EQ(drawnTexture(), "tall.png");
    item->unselected();

    // The file has to exist before setNormalImage asks for it, or the item would show the
    // placeholder.
    pictures->add("square.png", 16, 16);
    item->setNormalImage("square.png");
    EXPECT_EQ(item->pictureName(), "square.png");
    EXPECT_EQ(item->selectedPictureName(), "tall.png");
    EXPECT_EQ(item->getContentSize(), Size(16, 16));
    EXPECT_EQ(drawnTexture(), "square.png");
    // Pressing again shows that the selected picture outlived the swap of the normal one.
    item->selected();
    EXPECT_EQ(drawnTexture(), "tall.png");
}

TEST_F(SpriteTest, MenuItemActivatesOnlyWhenEnabled) {
    int calls = 0;
    engine::Node* sender = nullptr;
    // The callback receives the item itself as sender, so one handler can tell several items
    // apart.
    auto item = engine::ImageMenuItem::create("wide.png", "wide.png", [&](engine::Node* s) {
        ++calls;
        sender = s;
    });
    item->activate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, item.get());
    item->setEnabled(false);
    // A disabled item ignores even a direct activate(), so the count stays at 1.
    item->activate();
    EXPECT_EQ(calls, 1);
}

}  // namespace
