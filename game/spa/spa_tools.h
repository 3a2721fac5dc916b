// One row per tool of the spa's tray: where it stands, the steps that show it, its number while in
// hand, and what it adds to the pick-up, drag and put-back that every tool shares. The touch
// handlers (TouchOnSprite, dragTool, TouchEnd) and the step display (EnableAllToolBoxToll) read
// only this table, so a new tool is one row plus its own behaviour.
#pragma once

#include "engine/base/geometry.h"
#include "game/spa/game_layer2.h"

namespace game {

/// The bit of a treatment step in a tool's `steps`.
constexpr unsigned spaStep(int step) { return step >= 0 && step <= GameLayer2::kLastStep ? 1u << step : 0u; }

/// Where a tool goes when it is put back.
enum class PutBackTo {
    kToolHome,   ///< where it was picked up
    kTrayPlace,  ///< its place in the tray, wherever it was picked up
};

struct SpaTool {
    engine::Sprite* GameLayer2::*sprite = nullptr;
    const char* picture = nullptr;
    engine::Vec2 trayPoint{};  ///< design point, through GetPosition
    unsigned steps = 0;        ///< spaStep bits of the steps that show it
    /// The number in `activeTool` while it is in hand; kNoTool for a bottle, which is never picked
    /// up and only points to the tool to use.
    int activeTool = GameLayer2::kNoTool;
    engine::Sprite* GameLayer2::*pointsTo = nullptr;  ///< a bottle's tool, bounced when the bottle is touched
    const char* sound = nullptr;                      ///< looping while in hand
    PutBackTo putBackTo = PutBackTo::kToolHome;
    // Each tool's own behaviour, run after the shared part.
    /// After `activeTool`, `toolHome` and the sound are set.
    void (GameLayer2::*onPickUp)() = nullptr;
    /// After the tool is placed at the finger.
    void (GameLayer2::*onDrag)(engine::Vec2 finger) = nullptr;
    /// After the tool is back in its place, before `activeTool` is cleared.
    void (GameLayer2::*onPutBack)() = nullptr;
};

}  // namespace game
