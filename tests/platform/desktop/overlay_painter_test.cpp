// The desktop overlays drawn with cairo: the message box with its OK button, the banner strip, in
// either pixel order.
#include <gtest/gtest.h>

#include "engine/render/pixel_order.h"
#include "platform/desktop/overlay_painter.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

const uint8_t* pixelAt(const engine::Image& image, int x, int y) { return image.row(y) + x * 4; }

TEST(OverlayPainterTest, messageBoxDimsTheFrameAndItsOkButtonSitsInsideTheBox) {
    engine::Image frame(768, 1024);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = 200;
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    const auto overlay = platform::paintMessageBox(768, 1024, "Image Saved SUccessfully",
                                                   "Image Saved In SD Card, with enough words to need a second line");
    overlay.picture.compositeOnto(frame);

    const auto& box = overlay.box;
    const auto& ok = overlay.okButton;
    EXPECT_GT(ok.width, 0);
    EXPECT_GE(ok.x, box.x);
    EXPECT_GE(ok.y, box.y);
    EXPECT_LE(ok.x + ok.width, box.x + box.width);
    EXPECT_LE(ok.y + ok.height, box.y + box.height);
    // Outside the box the frame is dimmed but still there; the box is light; the button is pink.
    const uint8_t* outside = pixelAt(frame, 5, 5);
    EXPECT_LT(outside[0], 200);
    EXPECT_GT(outside[0], 60);
    EXPECT_EQ(outside[3], 255);
    EXPECT_GT(pixelAt(frame, box.x + 6, box.y + box.height / 2)[1], 230);
    const uint8_t* button = pixelAt(frame, ok.x + 4, ok.y + ok.height / 2);
    EXPECT_GT(button[0], 180);
    EXPECT_LT(button[1], 100);
}

TEST(OverlayPainterTest, bannerStripCoversTheTopOrTheBottomRowsOnly) {
    for (const bool top : {true, false}) {
        engine::Image frame(640, 1136);
        for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
        platform::paintBanner(640, 1136, top).compositeOnto(frame);
        const int h = platform::bannerHeight(640, 1136);
        const int inside = top ? 3 : 1136 - 3;
        const int outside = top ? h + 2 : 1136 - h - 3;
        EXPECT_EQ(pixelAt(frame, 2, inside)[2], 48) << top;
        EXPECT_EQ(pixelAt(frame, 2, outside)[2], 0) << top;
    }
}

// The overlays are drawn over frames in the engine's pixel order: in B, G, R, A the very same
// colours land on the frame, red and blue at their places.
TEST(OverlayPainterTest, overlaysComeOutInEitherPixelOrderAlike) {
    auto paintInOrder = [](engine::PixelOrder order) {
        testsupport::ScopedPixelOrder scoped(order);
        engine::Image frame(320, 480);
        for (std::size_t i = 0; i < frame.pixels.size(); i += 4) engine::storePixel(&frame.pixels[i], 30, 120, 200, 255);
        platform::paintMessageBox(320, 480, "Title", "Some text").picture.compositeOnto(frame);
        platform::paintBanner(320, 480, true).compositeOnto(frame);
        if (order == engine::PixelOrder::Bgra)
            engine::swapRedAndBlue(frame.pixels.data(), frame.pixels.data(), frame.pixels.size() / 4);
        return frame.pixels;
    };
    EXPECT_TRUE(paintInOrder(engine::PixelOrder::Bgra) == paintInOrder(engine::PixelOrder::Rgba));
}

}  // namespace
