// Page pointers as game touches: the mouse is touch 0, fingers get small ids of their own while
// down, positions stay on the frame, and stray moves and ends change nothing.
#include <gtest/gtest.h>

#include "platform/web/pointer_ids.h"

namespace {

using engine::TouchPhase;
using platform::PointerIds;

TEST(PointerIds, TheMouseIsTouchZeroFromPressToRelease) {
    PointerIds ids(768, 1024);
    EXPECT_FALSE(ids.move(PointerIds::kMouse, 5, 5));  // moving with no button down
    const auto down = ids.down(PointerIds::kMouse, 10, 20);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->phase, TouchPhase::Began);
    EXPECT_EQ(down->id, 0);
    EXPECT_FALSE(ids.down(PointerIds::kMouse, 11, 21));  // a second press of the same pointer
    EXPECT_EQ(ids.move(PointerIds::kMouse, 30, 40)->phase, TouchPhase::Moved);
    const auto up = ids.up(PointerIds::kMouse, 30, 40, false);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->phase, TouchPhase::Ended);
    EXPECT_FALSE(ids.up(PointerIds::kMouse, 30, 40, false));
}

TEST(PointerIds, FingersGetTheLowestFreeIdFromOne) {
    PointerIds ids(768, 1024);
    EXPECT_EQ(ids.down(57, 1, 1)->id, 1);
    EXPECT_EQ(ids.down(9000, 2, 2)->id, 2);
    EXPECT_EQ(ids.down(PointerIds::kMouse, 3, 3)->id, 0);
    EXPECT_EQ(ids.down(3, 3, 3)->id, 3);
    EXPECT_EQ(ids.move(9000, 5, 5)->id, 2);
    EXPECT_EQ(ids.up(57, 1, 1, true)->phase, TouchPhase::Cancelled);
    EXPECT_EQ(ids.down(12, 4, 4)->id, 1);  // the cancelled finger's id is free again
    EXPECT_EQ(ids.downCount(), 4u);
}

TEST(PointerIds, PositionsStayOnTheFrame) {
    struct Case {
        float x, y, wantX, wantY;
    };
    for (const Case c : {Case{-5, 10, 0, 10}, Case{800, 2000, 767, 1023}, Case{100.5f, 200.25f, 100.5f, 200.25f}}) {
        PointerIds ids(768, 1024);
        const auto down = ids.down(PointerIds::kMouse, c.x, c.y);
        ASSERT_TRUE(down);
        EXPECT_FLOAT_EQ(down->position.x, c.wantX);
        EXPECT_FLOAT_EQ(down->position.y, c.wantY);
    }
}

}  // namespace
