// Makeover: the make-up screen (face, six make-up boxes on two pages, the scene toolbar) that hands
// the chosen look to the game state on the way to the dress-up screen.
// Set-up lives in makeover.cpp, the boxes in makeup_palette.cpp, the pages in makeup_pages.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "game/common/play_scene.h"

namespace engine {
class ImageMenuItem;
class Menu;
class Sprite;
}  // namespace engine

namespace game {

class Makeover : public PlayScene {
public:
    /// Builds the screen; null when the layer initialisation fails.
    static std::shared_ptr<Makeover> create();

    Makeover();

    bool init() override;
    std::string screenName() const override { return "Makeover"; }
    void reportFields(engine::FieldReport& report) const override;

    // Touches: began logs the position; make-up is applied only through the boxes.
    void onTouchesBegan(const std::vector<engine::Touch>& touches);
    void onTouchesMoved(const std::vector<engine::Touch>& touches);
    void onTouchesEnded(const std::vector<engine::Touch>& touches);

    // Builders, called once by init.
    void addinitial();
    void addMenuItem();
    void addToolMenu();

    // Toolbar handlers of its own (home, reset, sound and the delayed hide are PlayScene's).
    void onmnmenu(engine::Node* sender);
    void onmnucamera(engine::Node* sender);
    void onmnunext(engine::Node* sender);
    void onmnuprevipus(engine::Node* sender);

    // Camera snapshot: the face into "IMAGE.png" with the title, and its follow-up 0.1 s later
    // (once the save has finished) that re-enables the camera item and hands the picture over.
    void ImageGenerate1();
    void GoCamera(float dt);

    // Make-up boxes (kinds 1, 2, 3, 5, 6, 7).
    void eye_scroll(engine::Node* sender);
    void eyeBrow_scroll(engine::Node* sender);
    void eyeBack_scroll(engine::Node* sender);
    void eyeLiner_scroll(engine::Node* sender);
    void lipStic_scroll(engine::Node* sender);
    void lipSticJari_scroll(engine::Node* sender);
    /// Gives a face layer the picture of `choice` of `kind` ("%s%d.png" of the kind's prefix).
    void setImage(engine::Sprite* layer, int choice, int kind, int count);

    /// The face layer a make-up kind paints; null for kind 4 (eye border), which has none.
    engine::Sprite* faceLayer(int kind) const;
    /// The box of a make-up kind; null for kind 4.
    engine::ImageMenuItem* box(int kind) const;

    /// Window size read when the screen was constructed.
    engine::Size winSize{};
    /// Page of boxes on show: 0 or 1 (-1 or 2 only on the way out).
    int pageIndex = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* hair = nullptr;
    engine::Sprite* eyeLayer = nullptr;
    engine::Sprite* eyeBackLayer = nullptr;
    engine::Sprite* browLayer = nullptr;
    engine::Sprite* lipLayer = nullptr;
    engine::Sprite* cheekLayer = nullptr;
    engine::Sprite* bottomSlider = nullptr;

    engine::Menu* paletteMenu = nullptr;
    engine::ImageMenuItem* eyeBox = nullptr;
    engine::ImageMenuItem* eyeBrowBox = nullptr;
    engine::ImageMenuItem* eyeBackBox = nullptr;
    engine::ImageMenuItem* cheekBox = nullptr;
    engine::ImageMenuItem* lipsticBox = nullptr;
    engine::ImageMenuItem* shineLipBox = nullptr;

    // Per make-up kind 1..7; index 0 is unused so the tables read by kind.
    int itemIndex[8]{};
    int itemMax[8]{};
    int itemWrap[8]{};
    int itemCount[8]{};


private:
    /// One tap on the box of `kind`: step the choice and show it on the face.
    void tapBox(int kind);
    /// Shows the boxes of `page` and hides the others.
    void showPage(int page);
    /// Copies the seven choices into the look state.
    void writeLookState() const;
    void fillMakeupTables();
};

}  // namespace game
