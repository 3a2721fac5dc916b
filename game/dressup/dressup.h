// Dressup: the dress-up screen (the character with the look carried over from the make-up screen,
// nine wardrobe categories on three pages of the bottom tray, a last page with eleven backgrounds
// and the finish button, the scene toolbar).
// Set-up lives in dressup.cpp, the face layers in dressup_face.cpp, the wardrobe in wardrobe.cpp,
// the pages and backgrounds in dressup_pages.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "game/common/play_scene.h"
#include "game/common/snapshot_capture.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace game {

class Dressup : public PlayScene {
public:
    /// Builds the screen; null when the layer initialisation fails.
    static std::shared_ptr<Dressup> create();

    Dressup();

    bool init() override;
    std::string screenName() const override { return "Dressup"; }
    void reportFields(engine::FieldReport& report) const override;

    // Touches: began logs the position and serves the background button and the category icons;
    // moved and ended only convert the position.
    void onTouchesBegan(const std::vector<engine::Touch>& touches);
    void onTouchesMoved(const std::vector<engine::Touch>& touches);
    void onTouchesEnded(const std::vector<engine::Touch>& touches);

    // Builders, called once by init.
    void addinitial();
    void addMenuItem();

    // Toolbar handlers of its own (home, reset, sound and the delayed hide are PlayScene's); the
    // finish button runs onmnunext too.
    void onmnmenu(engine::Node* sender);
    void onmnucamera(engine::Node* sender);
    void onmnunext(engine::Node* sender);
    void onmnuprevipus(engine::Node* sender);
    /// The finish capture: the dressed character with the screen's own title into "IMAGE.png".
    void ImageGenerate();
    /// The camera capture: the dressed character, no title, into "IMAGE.png".
    void ImageGenerate1();
    /// The finish's follow-up, once its picture is saved (0.1 s at the soonest): the certificate.
    void GoCertificate();
    /// The camera's follow-up: the picture handed to the host, and the player told.
    void GoCertificate1();

    /// Shows picture n of `category` on `layer` with the tint of cycle r, for position p
    /// (r = (p - 1) / count, n = (p - 1) % count + 1).
    void setImage(engine::Sprite* layer, int p, int category, int count);

    /// What the captures draw, in their order.
    DressupSnapshotNodes snapshotNodes() const;

    /// The clothing layer of a wardrobe category 1..9; null out of range.
    engine::Sprite* layer(int category) const;
    /// The icon of a wardrobe category 1..9; null out of range.
    engine::Sprite* icon(int category) const;

    /// Window size read when the screen was constructed.
    engine::Size winSize{};
    /// Scale of the character's pictures (body, face, clothing): minScale, and on the tall phone
    /// the 1.5 stretch that GetPositionMin gives their positions, so the layers stay on the body.
    float characterScale = 0.0f;
    /// Number of the background on show, 1 to 11.
    int bgIndex = 0;
    /// Wardrobe page 0 to 3; on 3 only the background button and the finish button answer.
    int pageIndex = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* bottomSlider = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* backgroundButton = nullptr;

    // The character and her nine clothing and accessory layers.
    engine::Sprite* body = nullptr;
    engine::Sprite* dress = nullptr;
    engine::Sprite* buti = nullptr;
    engine::Sprite* hair = nullptr;
    engine::Sprite* gogle = nullptr;
    engine::Sprite* neckles = nullptr;
    engine::Sprite* purse = nullptr;
    engine::Sprite* gloves = nullptr;
    engine::Sprite* flower = nullptr;
    engine::Sprite* socks = nullptr;

    // The face layers made from the look state; null where the look leaves a layer out.
    engine::Sprite* eyeBackLayer = nullptr;
    engine::Sprite* eyeBorderLayer = nullptr;
    engine::Sprite* eyeLayer = nullptr;
    engine::Sprite* browLayer = nullptr;
    engine::Sprite* cheekLayer = nullptr;
    engine::Sprite* lipLayer = nullptr;

    /// The category icons by category 1..9; index 0 is unused so the tables read by category.
    engine::Sprite* categoryIcons[10]{};

    // Wardrobe state per category 1..9; index 0 is unused.
    int itemIndex[10]{};
    int itemMax[10]{};
    int itemWrap[10]{};
    int itemCount[10]{};


private:
    /// The face layers of the look state, in drawing order.
    void addFaceLayers();
    /// The nine clothing layers on their first picture, in drawing order.
    void addClothing();
    /// The bottom slider and the nine icons, page 1's shown.
    void addTray();
    void fillWardrobeTables();

    /// Position of the first touch in this layer's space, logged as "%f %f" when `log` is set.
    engine::Vec2 touchPoint(const std::vector<engine::Touch>& touches, bool log) const;
    /// A tap on the background button: the next of the eleven backgrounds of the profile's family.
    void tapBackgroundButton();
    /// A tap on a category icon: the category's next position (picture, tint or hidden).
    void tapCategory(int category);
    /// Shows the icons of wardrobe page 0..2 and hides the six others.
    void showIconsOfPage(int page);
    /// Page 3: the tray, the icons and the toolbar give way to the background and finish buttons.
    void showLastPage();
};

}  // namespace game
