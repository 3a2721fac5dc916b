// Blend functions as (source factor, destination factor) pairs, the way the game names them.
// The compositor maps each supported pair onto a Porter-Duff operator.
#pragma once

namespace engine {

enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha };

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
};

/// Premultiplied "over": (one, one - src alpha).
inline constexpr BlendFunc kBlendOver{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
/// "Out-reverse": (zero, one - src alpha); erases the destination by the source's alpha.
inline constexpr BlendFunc kBlendOutReverse{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
/// Additive: (one, one); (src alpha, one) is treated the same for premultiplied pictures.
inline constexpr BlendFunc kBlendAdd{BlendFactor::One, BlendFactor::One};

}  // namespace engine
