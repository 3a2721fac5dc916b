// The spa's nine tools, one row each, in the order the tray adds them. The steps' tools share the
// tray's left and right places (the steamer stands in the middle); only one step's tools show at a
// time. Within a step, the touch tries the tools in this order.
#include "game/spa/spa_tools.h"

#include "game/spa/spa_pictures.h"

namespace game {

// Rows are static constant data, so the span and pointers to its rows stay valid for the whole
// run. Fields a row leaves out keep the SpaTool defaults: the two bottles have no activeTool and
// so stay at kNoTool. The steps are bits: shower and towel hold spaStep(1) | spaStep(3), which is
// 2 | 8 = 10, so EnableAllToolBoxToll shows them at step 3 (10 & 8 is not zero) and leaves them
// hidden at step 2 (10 & 4 is zero).
std::span<const SpaTool> GameLayer2::spaTools() {
    using G = GameLayer2;
    // The tweezers' pick-up sound hook stays silent.
    static constexpr SpaTool kTools[] = {
        {.sprite = &G::tweezers,
         .picture = spa::kTweezersPicture,
         .trayPoint = {525, 90},
         .steps = spaStep(5),
         .activeTool = kTweezersTool,
         .onDrag = &G::pluckHairs},
        {.sprite = &G::pimplePin,
         .picture = spa::kPimplePinPicture,
         .trayPoint = {210, 100},
         .steps = spaStep(5),
         .activeTool = kPimplePinTool,
         .onDrag = &G::pinPimples,
         .onPutBack = &G::stopSoundsAndParkEraser},
        {.sprite = &G::steamer,
         .picture = spa::kSteamerPicture,
         .trayPoint = {384, 120},
         .steps = spaStep(4),
         .activeTool = kSteamerTool,
         .sound = spa::kHairDryerSound,
         .onPickUp = &G::startSteam,
         .onDrag = &G::steamPimples,
         .onPutBack = &G::parkSteam},
        {.sprite = &G::faceWashBottle,
         .picture = spa::kFaceWashBottlePicture,
         .trayPoint = {210, 155},
         .steps = spaStep(2),
         .pointsTo = &G::faceWashBrush},
        {.sprite = &G::faceWashBrush,
         .picture = spa::kFaceWashBrushPicture,
         .trayPoint = {525, 85},
         .steps = spaStep(2),
         .activeTool = kFaceWashBrushTool,
         .sound = spa::kMaskSound,
         .onPickUp = &G::prepareFaceWashLayer,
         .onDrag = &G::paintFaceWash,
         .onPutBack = &G::stopSoundsAndParkEraser},
        {.sprite = &G::shampooBottle,
         .picture = spa::kShampooBottlePicture,
         .trayPoint = {210, 145},
         .steps = spaStep(0),
         .pointsTo = &G::bubbleTool},
        {.sprite = &G::bubbleTool,
         .picture = spa::kBubbleToolPicture,
         .trayPoint = {525, 85},
         .steps = spaStep(0),
         .activeTool = kBubbleTool,
         .sound = spa::kMaskSound,
         .putBackTo = PutBackTo::kTrayPlace,
         .onPickUp = &G::prepareShampooLayer,
         .onDrag = &G::paintShampoo,
         .onPutBack = &G::stopSoundsAndResizeEraser},
        {.sprite = &G::shower,
         .picture = spa::kShowerPicture,
         .trayPoint = {210, 120},
         .steps = spaStep(1) | spaStep(3),
         .activeTool = kShowerTool,
         .sound = spa::kWaterSound,
         .onPickUp = &G::startSpray,
         .onDrag = &G::rinseFace,
         .onPutBack = &G::parkSpray},
        {.sprite = &G::towel,
         .picture = spa::kTowelPicture,
         .trayPoint = {525, 95},
         .steps = spaStep(1) | spaStep(3),
         .activeTool = kTowelTool,
         .onPickUp = &G::stopWaterSoon,
         .onDrag = &G::unfoldTowel,
         .onPutBack = &G::foldTowel},
    };
    return kTools;
}

// Turns the number in activeTool back into its table row by a search from the top, so two rows
// sharing a number would both resolve to the earlier one.
const SpaTool* GameLayer2::toolInHand() const {
    // Needed before the search: the bottle rows carry kNoTool themselves, so an empty hand would
    // otherwise match the face wash bottle.
    if (activeTool == kNoTool) return nullptr;
    for (const SpaTool& tool : spaTools()) {
        if (tool.activeTool == activeTool) return &tool;
    }
    // A number that no row carries gives null too, the same answer as an empty hand.
    return nullptr;
}

}  // namespace game
