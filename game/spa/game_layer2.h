// GameLayer2: the spa treatment screen. The character's face, six treatment steps whose tools are
// dragged from the tray onto the face, a painting layer that reveals the treatment by erasing, and
// the water, steam and stars around them. Files of one job each:
//   game_layer2.cpp      set-up, face layout, dump fields, toolbar handlers
//   spa_tools.cpp        the nine tools, one row each: tray picture and place, number in hand,
//                        steps, and the behaviour each adds to picking up, dragging, putting back
//   spa_tool_tray.cpp    building the tray, what each of the six steps shows, the arrows
//   spa_tool_play.cpp    picking up, dragging, working and putting back the tools, the washing check
//   spa_effects.cpp      steam, spray, water drops, star burst, falling hairs, hint bounce
//   spa_paint_layer.cpp  the painting layer's refill and stamp
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "game/common/play_scene.h"

namespace engine {
class ParticleSystem;
class RenderTarget;
class Sprite;
class TouchListener;
}  // namespace engine

namespace game {

struct SpaTool;

class GameLayer2 : public PlayScene {
public:
    /// The numbers a tool in hand has in `activeTool`.
    enum Tool : int {
        kNoTool = 0,
        kTweezersTool = 5,
        kPimplePinTool = 6,
        kSteamerTool = 9,
        kFaceWashBrushTool = 12,
        kBubbleTool = 14,
        kShowerTool = 15,
        kTowelTool = 16,
    };
    /// Treatment steps, 0 to 5.
    static constexpr int kLastStep = 5;
    static constexpr int kStrayHairCount = 16;
    static constexpr int kPimpleCount = 8;
    /// Where the eraser waits while nothing is painted: far off-screen.
    static constexpr engine::Vec2 kEraserParking{100000.0f, 100000.0f};

    /// Builds the screen; null when the layer initialisation fails.
    static std::shared_ptr<GameLayer2> create();

    bool init() override;
    std::string screenName() const override { return "GameLayer2"; }
    void reportFields(engine::FieldReport& report) const override;

    // Touches (spa_tool_play.cpp): only the first touch of each event is used.
    void onTouchesBegan(const std::vector<engine::Touch>& touches);
    void onTouchesMoved(const std::vector<engine::Touch>& touches);
    void onTouchesEnded(const std::vector<engine::Touch>& touches);
    /// A touch the system takes away ends as a lifted one does: the tool goes back.
    void onTouchesCancelled(const std::vector<engine::Touch>& touches);
    /// Picks up the current step's tool under touchPoint.
    void TouchOnSprite();
    /// Puts the tool in hand back; activeTool becomes 0.
    void TouchEnd();
    /// Every 0.1 s: the shower in hand washes off the treatment layers under its spray.
    void UpdateCheck();

    // Builders, called once by init.
    void addinitial();
    void addmenuitem();
    void addtool();
    /// Shows the tools and layers of stepIndex and hides the others.
    void EnableAllToolBoxToll();

    // Toolbar handlers of its own (home, reset, sound and the delayed hide are PlayScene's).
    void onmnumenu(engine::Node* sender);
    void onmnucamera(engine::Node* sender);
    /// The camera capture: the visible area with a temporary title into "IMAGE.png".
    void ImageGenerate1();
    /// The camera's follow-up, once the picture is saved (0.1 s at the soonest): the picture
    /// handed to the host, and the player told.
    void OnCamera(float dt);
    void onmnunext(engine::Node* sender);
    void onmnuprevious(engine::Node* sender);

    // Effects (spa_effects.cpp).
    void WaterEffect();
    void WaterScaleEffect();
    void stopwatereffect();
    void water_par();
    void water_par1();
    void ShiningEffect();
    void ScaleEffect();
    void fuvaro_sound();

    // Painting layer (spa_paint_layer.cpp).
    /// Refills the painting layer with the clean face and shows the step's treatment layer.
    void clearTexture();
    /// Stamps eraserBrush into the painting layer, where it stands.
    void drawTexture();

    /// The visible size read at the start of the set-up.
    engine::Size winSize{};
    float avgScale = 0.0f;

    engine::Vec2 touchPoint{};
    engine::Vec2 toolHome{};
    int stepIndex = 0;
    int activeTool = 0;
    int dropCounter = 0;
    int starCounter = 0;
    bool shampooPrepared = false;
    bool faceWashPrepared = false;

    engine::Sprite* background = nullptr;
    engine::Sprite* trayBackdrop = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* headTowel = nullptr;
    engine::Sprite* eyes = nullptr;
    engine::Sprite* brows = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* leftEyePad = nullptr;
    engine::Sprite* rightEyePad = nullptr;
    engine::Vec2 leftPadHome{};
    engine::Vec2 leftPadOnEye{};
    engine::Vec2 rightPadHome{};
    engine::Vec2 rightPadOnEye{};
    engine::Sprite* shampooLayer = nullptr;
    engine::Sprite* faceWashLayer = nullptr;
    std::vector<engine::Sprite*> extraBrows;
    std::vector<engine::Sprite*> pimples;
    engine::Sprite* eraserBrush = nullptr;
    engine::RenderTarget* paintLayer = nullptr;

    engine::Sprite* shampooBottle = nullptr;
    engine::Sprite* bubbleTool = nullptr;
    engine::Sprite* shower = nullptr;
    engine::Sprite* towel = nullptr;
    engine::Sprite* faceWashBottle = nullptr;
    engine::Sprite* faceWashBrush = nullptr;
    engine::Sprite* steamer = nullptr;
    engine::Sprite* tweezers = nullptr;
    engine::Sprite* pimplePin = nullptr;

    engine::ParticleSystem* sprayParticles = nullptr;
    engine::ParticleSystem* steamParticles = nullptr;
    std::shared_ptr<engine::TouchListener> touchListener;


private:
    /// The tray's tools, one row each, in the order they are added (spa_tools.cpp).
    static std::span<const SpaTool> spaTools();
    /// The row of the tool in hand; null when none is.
    const SpaTool* toolInHand() const;

    // Tool play, shared by every tool (spa_tool_play.cpp).
    void pickUp(const SpaTool& tool);
    void dragTool(engine::Vec2 p);
    void toggleEyePad(engine::Sprite* pad, engine::Vec2 home, engine::Vec2 onEye);

    // What each tool adds to its pick-up, drag and put-back (spa_tool_play.cpp).
    void prepareShampooLayer();
    void prepareFaceWashLayer();
    void stopWaterSoon();
    void pluckHairs(engine::Vec2 p);
    void pinPimples(engine::Vec2 p);
    void steamPimples(engine::Vec2 p);
    void paintFaceWash(engine::Vec2 p);
    void paintShampoo(engine::Vec2 p);
    void rinseFace(engine::Vec2 p);
    void unfoldTowel(engine::Vec2 p);
    void stopSoundsAndParkEraser();
    void stopSoundsAndResizeEraser();
    void foldTowel();

    // Effects started by the tools (spa_effects.cpp).
    void startSteam();
    void moveSteam();
    void parkSteam();
    void startSpray();
    void moveSpray();
    void parkSpray();
    void dropFallingHair(const engine::Sprite& hair);
    void bounceHint(engine::Sprite* tool);
    /// True while a laid-out drop waits hidden for its turn.
    bool hasWaitingDrop() const;
    /// Takes away the stars of a burst whose sequence has ended before they could show.
    void removeUnshownStars();
};

}  // namespace game
