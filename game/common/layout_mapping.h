// Design-space layout: every screen is laid out on a 768 x 1024 portrait design space and maps it
// to the real window itself. The screens share one shape and differ only on the tall-phone
// profile; those differences are data (TallPhoneRule), not copies of the code.
#pragma once

#include "engine/base/geometry.h"

namespace game {

inline constexpr float kDesignWidth = 768.0f;
inline constexpr float kDesignHeight = 1024.0f;

/// How a screen's mapping differs on the tall-phone profile.
struct TallPhoneRule {
    /// GetPosition's y factor on the tall-phone profile; 0 means "no variant: H / 1024".
    float positionYFactor = 0.0f;
    enum class MinRule {
        Uniform,        ///< (x * s, y * s), as on every other profile
        RaiseBy100,     ///< (x * s, y * s + 100)
        DoubleStretch,  ///< each c: float(double(c * s) * 1.5 - 130.0)
    };
    MinRule minRule = MinRule::Uniform;
};

/// The per-screen rules.
inline constexpr TallPhoneRule kMainMenuRule{0.0f, TallPhoneRule::MinRule::Uniform};
inline constexpr TallPhoneRule kSpaRule{0.9375f, TallPhoneRule::MinRule::Uniform};
inline constexpr TallPhoneRule kMakeoverRule{1.109375f, TallPhoneRule::MinRule::RaiseBy100};
inline constexpr TallPhoneRule kDressupRule{1.109375f, TallPhoneRule::MinRule::DoubleStretch};
inline constexpr TallPhoneRule kCertificateRule{1.109375f, TallPhoneRule::MinRule::Uniform};

/// Mixed into each screen class: its scale factors and its three mapping operations.
/// Single-precision throughout, except where a rule says double.
class DesignLayout {
public:
    /// Computes xScale = W / 768, yScale = H / 1024 and minScale (the smaller) for a screen of
    /// size W x H; reads `deviceCheck` at each mapping call.
    void setUpLayout(engine::Size screenSize, TallPhoneRule rule);

    /// Centre of a design rectangle (x, y from the top-left, y down), in design space (y up).
    engine::Vec2 getPointFromRect(const engine::Rect& designRect) const;
    /// Design space to window, each axis scaled separately.
    engine::Vec2 GetPosition(engine::Vec2 designPoint) const;
    /// Design space to window with the uniform factor minScale.
    engine::Vec2 GetPositionMin(engine::Vec2 designPoint) const;

    float xScale = 0.0f;
    float yScale = 0.0f;
    float minScale = 0.0f;

protected:
    engine::Size layoutSize_;
    TallPhoneRule rule_;
};

}  // namespace game
