// The design-space mapping of every screen on the four reference windows: the identity on the
// design window, doubling on the retina one, and the tall-phone differences of each screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/common/game_state.h"
#include "game/common/layout_mapping.h"

namespace {

using game::TallPhoneRule;

// The layout is given the rule; the name goes into the test's name and failure text.
struct Screen {
    const char* name;
    TallPhoneRule rule;
};
constexpr Screen kMainMenu{"MainMenu", game::kMainMenuRule};
constexpr Screen kSpa{"GameLayer2", game::kSpaRule};
constexpr Screen kMakeover{"Makeover", game::kMakeoverRule};
constexpr Screen kDressup{"Dressup", game::kDressupRule};
constexpr Screen kCertificate{"Certificate", game::kCertificateRule};

// Selects the DesignLayout call under test. Position scales x and y by separate factors,
// PositionMin starts from minScale on both axes, and PointFromRect returns a rectangle's centre
// with y flipped.
enum class Op { PointFromRect, Position, PositionMin };

struct MappingCase {
    Screen screen;
    float width, height;
    Op op;
    engine::Rect input;  ///< a rectangle for PointFromRect, else (x, y) in its origin
    engine::Vec2 expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to share MappingCase's namespace;
// without it a failing parameter would print as raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
    const char* op = c.op == Op::PointFromRect ? "PointFromRect" : c.op == Op::Position ? "Position" : "PositionMin";
    *os << c.screen.name << " " << c.width << "x" << c.height << " " << op << " (" << c.input.origin.x << ", "
        << c.input.origin.y << ")";
}

// deviceCheck as start-up decides it for these windows.
int32_t profileFor(float width, float height) {
    // Both orientations count as tall. Exact float comparison works because the windows are whole
    // numbers, which float holds exactly at this size.
    const bool tall = (width == 640 && height == 1136) || (width == 1136 && height == 640);
    return tall ? game::kTallPhoneProfile : 0;
}

class LayoutMapping : public testing::TestWithParam<MappingCase> {
protected:
    // deviceCheck is process-wide, so a tall case would otherwise leave its profile set for the
    // tests that run after it.
    void SetUp() override { game::resetGameState(); }
    void TearDown() override { game::resetGameState(); }
};

TEST_P(LayoutMapping, MapsAsTheScreenDoes) {
    const MappingCase& c = GetParam();
    // Set before any mapping call, because the layout reads the profile at the time of the call.
    // 640 x 1136 gets kTallPhoneProfile, 768 x 1024 gets 0.
    deviceCheck = profileFor(c.width, c.height);
    game::DesignLayout layout;
    layout.setUpLayout({c.width, c.height}, c.screen.rule);
    engine::Vec2 result;
    switch (c.op) {
    case Op::PointFromRect:
        result = layout.getPointFromRect(c.input);
        break;
    case Op::Position:
        result = layout.GetPosition(c.input.origin);
        break;
    case Op::PositionMin:
        result = layout.GetPositionMin(c.input.origin);
        break;
    }
    EXPECT_FLOAT_EQ(result.x, c.expected.x);
    EXPECT_FLOAT_EQ(result.y, c.expected.y);
}

engine::Rect pt(float x, float y) { return {x, y, 0, 0}; }

// Runs the same ten cases through each of the five rules, 50 in all: on these windows, and for
// rectangles on the phone too, the rules must agree.
std::vector<MappingCase> designAndRetinaCases() {
    std::vector<MappingCase> cases;
    for (const Screen& s : {kMainMenu, kSpa, kMakeover, kDressup, kCertificate}) {
        cases.push_back({s, 768, 1024, Op::Position, pt(768, 1024), {768, 1024}});
        cases.push_back({s, 768, 1024, Op::Position, pt(391, 864), {391, 864}});
        cases.push_back({s, 768, 1024, Op::PositionMin, pt(391, 864), {391, 864}});
        cases.push_back({s, 768, 1024, Op::PointFromRect, {0, 0, 768, 1024}, {384, 512}});
        // Centre x is 634 + 114 / 2 = 691. Centre y is 454 + 116 / 2 = 512 from the top, and 1024
        // - 512 is 512 again, so the flip shows in the next case instead: 1024 - 20 = 1004.
        cases.push_back({s, 768, 1024, Op::PointFromRect, {634, 454, 114, 116}, {691, 512}});
        cases.push_back({s, 768, 1024, Op::PointFromRect, {10, 20, 0, 0}, {10, 1004}});
        cases.push_back({s, 1536, 2048, Op::Position, pt(391, 864), {782, 1728}});
        cases.push_back({s, 1536, 2048, Op::PositionMin, pt(391, 864), {782, 1728}});
        // The rectangle's centre is in design space whatever the window.
        cases.push_back({s, 1536, 2048, Op::PointFromRect, {634, 454, 114, 116}, {691, 512}});
        cases.push_back({s, 640, 1136, Op::PointFromRect, {634, 454, 114, 116}, {691, 512}});
    }
    return cases;
}

const float kPhoneMin = 640.0f / 768.0f;  // minScale of 640 x 1136

std::vector<MappingCase> tallPhoneCases() {
    return {
        // 640 x 1136: y factor per screen.
        {kMainMenu, 640, 1136, Op::Position, pt(768, 1024), {640, 1136}},
        {kSpa, 640, 1136, Op::Position, pt(768, 1024), {640, 960}},
        {kMakeover, 640, 1136, Op::Position, pt(768, 1024), {640, 1136}},
        {kDressup, 640, 1136, Op::Position, pt(768, 1024), {640, 1136}},
        {kCertificate, 640, 1136, Op::Position, pt(768, 1024), {640, 1136}},
        // 640 x 1136: the uniform mapping per screen.
        {kMainMenu, 640, 1136, Op::PositionMin, pt(100, 100), {100 * kPhoneMin, 100 * kPhoneMin}},
        {kSpa, 640, 1136, Op::PositionMin, pt(100, 100), {83.333333f, 83.333333f}},
        {kMakeover, 640, 1136, Op::PositionMin, pt(100, 100), {83.333333f, 183.333333f}},
        {kDressup, 640, 1136, Op::PositionMin, pt(391, 864), {358.75f, 950.0f}},
        {kCertificate, 640, 1136, Op::PositionMin, pt(100, 100), {83.333333f, 83.333333f}},
        // 1136 x 640: the tall factor holds whatever H is; MainMenu has none and uses H / 1024.
        {kCertificate, 1136, 640, Op::Position, pt(0, 1024), {0, 1136}},
        {kMainMenu, 1136, 640, Op::Position, pt(0, 1024), {0, 640}},
        {kSpa, 1136, 640, Op::Position, pt(0, 1024), {0, 960}},
        {kMakeover, 1136, 640, Op::Position, pt(768, 1024), {1136, 1136}},
        {kDressup, 1136, 640, Op::Position, pt(384, 512), {568, 568}},
        // 1136 x 640: minScale = 640 / 1024 = 0.625.
        {kSpa, 1136, 640, Op::PositionMin, pt(100, 100), {62.5f, 62.5f}},
        {kMakeover, 1136, 640, Op::PositionMin, pt(100, 100), {62.5f, 162.5f}},
        {kDressup, 1136, 640, Op::PositionMin, pt(100, 100), {-36.25f, -36.25f}},
        {kMainMenu, 1136, 640, Op::PositionMin, pt(100, 100), {62.5f, 62.5f}},
    };
}

// GoogleTest needs unique names made of letters, digits and underscores. The int casts keep
// decimal points out, and the index separates cases that share screen, window and call, as
// MainMenu_768x1024_Pos_0 and MainMenu_768x1024_Pos_1 do.
std::string caseName(const testing::TestParamInfo<MappingCase>& info) {
    const MappingCase& c = info.param;
    const char* op = c.op == Op::PointFromRect ? "Rect" : c.op == Op::Position ? "Pos" : "Min";
    return std::string(c.screen.name) + "_" + std::to_string(static_cast<int>(c.width)) + "x" +
           std::to_string(static_cast<int>(c.height)) + "_" + op + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(DesignAndRetina, LayoutMapping, testing::ValuesIn(designAndRetinaCases()), caseName);
INSTANTIATE_TEST_SUITE_P(TallPhone, LayoutMapping, testing::ValuesIn(tallPhoneCases()), caseName);

TEST(LayoutScales, AreTakenFromTheScreenSize) {
    struct {
        float w, h, x, y, min;
    } cases[] = {{768, 1024, 1, 1, 1}, {1536, 2048, 2, 2, 2}, {640, 1136, kPhoneMin, 1.109375f, kPhoneMin},
                 {1136, 640, 1136.0f / 768.0f, 0.625f, 0.625f}, {1080, 1920, 1.40625f, 1.875f, 1.40625f}};
    for (const auto& c : cases) {
        game::DesignLayout layout;
        layout.setUpLayout({c.w, c.h}, game::kSpaRule);
        // Compared exactly, without a tolerance. For 1080 x 1920 the scales are 1080 / 768 =
        // 1.40625 and 1920 / 1024 = 1.875, and the smaller becomes minScale.
        EXPECT_EQ(layout.xScale, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(layout.yScale, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(layout.minScale, c.min) << c.w << "x" << c.h;
    }
}

TEST(LayoutPrecision, DressupStretchesInDoubleAndNarrowsBack) {
    game::resetGameState();
    deviceCheck = game::kTallPhoneProfile;
    game::DesignLayout layout;
    layout.setUpLayout({640, 1136}, game::kDressupRule);
    // 53 * s is rounded to float first; then * 1.5 - 130 in double lands a hair off -63.75, where
    // the same steps in float would round to exactly -63.75.
    const engine::Vec2 p = layout.GetPositionMin({53, 56});
    // EXPECT_FLOAT_EQ accepts four units in the last place, and this result is one unit from
    // -63.75, so it takes an exact comparison to tell double from float arithmetic.
    EXPECT_EQ(p.x, -63.7500038f);
    EXPECT_NE(p.x, -63.75f);
    EXPECT_EQ(p.y, -60.0000038f);
    game::resetGameState();
}

TEST(LayoutProfile, IsReadAtEachCall) {
    game::resetGameState();
    game::DesignLayout layout;
    layout.setUpLayout({640, 1136}, game::kSpaRule);
    EXPECT_FLOAT_EQ(layout.GetPosition({0, 1024}).y, 1136.0f);
    deviceCheck = game::kTallPhoneProfile;
    // There is no new setUpLayout call in between: the same layout goes from 1024 * 1.109375 =
    // 1136 to 1024 * 0.9375 = 960 once the profile changes.
    EXPECT_FLOAT_EQ(layout.GetPosition({0, 1024}).y, 960.0f);
    game::resetGameState();
}

}  // namespace
