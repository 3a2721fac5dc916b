// The design-space mapping shared by every screen. One implementation; what differs per screen on
// the tall-phone profile comes in as a TallPhoneRule. deviceCheck is read at every call, so a
// screen maps by the profile decided at start-up.
#include "game/common/layout_mapping.h"

#include "game/common/game_state.h"

namespace game {

namespace {

bool onTallPhone() { return deviceCheck == kTallPhoneProfile; }

// The dress-up screen's tall-phone stretch: the product is taken in single precision, then the
// stretch and shift are applied in double and narrowed back. The order of the roundings matters.
float doubleStretch(float scaled) { return static_cast<float>(static_cast<double>(scaled) * 1.5 - 130.0); }

}  // namespace

void DesignLayout::setUpLayout(engine::Size screenSize, TallPhoneRule rule) {
    layoutSize_ = screenSize;
    rule_ = rule;
    xScale = screenSize.width / kDesignWidth;
    yScale = screenSize.height / kDesignHeight;
    minScale = xScale < yScale ? xScale : yScale;
}

engine::Vec2 DesignLayout::getPointFromRect(const engine::Rect& designRect) const {
    const float top = kDesignHeight - designRect.origin.y;
    return {designRect.origin.x + designRect.size.width / 2.0f, top - designRect.size.height / 2.0f};
}

engine::Vec2 DesignLayout::GetPosition(engine::Vec2 designPoint) const {
    const float x = designPoint.x * (layoutSize_.width / kDesignWidth);
    // The tall-phone factor replaces H / 1024 whatever H is; a rule without one keeps H / 1024.
    const bool tallFactor = onTallPhone() && rule_.positionYFactor != 0.0f;
    const float y = designPoint.y * (tallFactor ? rule_.positionYFactor : layoutSize_.height / kDesignHeight);
    return {x, y};
}

engine::Vec2 DesignLayout::GetPositionMin(engine::Vec2 designPoint) const {
    const float x = designPoint.x * minScale;
    const float y = designPoint.y * minScale;
    if (!onTallPhone()) return {x, y};
    switch (rule_.minRule) {
    case TallPhoneRule::MinRule::Uniform:
        return {x, y};
    case TallPhoneRule::MinRule::RaiseBy100:
        return {x, y + 100.0f};
    case TallPhoneRule::MinRule::DoubleStretch:
        return {doubleStretch(x), doubleStretch(y)};
    }
    return {x, y};
}

}  // namespace game
