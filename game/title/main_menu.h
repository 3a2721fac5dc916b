// MainMenu: the title screen. One activity card (spa, make-up, dress-up) on screen at a time, two
// arrows that page between them, a tap on the card on screen starts that activity. It also starts
// the music by the sound setting and asks the host for the footer banner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "game/common/layout_mapping.h"

namespace engine {
class ImageMenuItem;
class Menu;
class Node;
class Sprite;
}  // namespace engine

namespace game {

class MainMenu : public engine::Layer, public DesignLayout {
public:
    /// Builds the title screen; null when the layer initialisation fails.
    static std::shared_ptr<MainMenu> create();

    /// Records the window size; everything else starts at zero.
    MainMenu();

    bool init() override;

    std::string screenName() const override { return "MainMenu"; }
    void reportFields(engine::FieldReport& report) const override;

    // Builders, in the order init runs them.
    void addinitial();
    void addMenuItem();
    /// Starts the music, then leaves it playing or paused by the "SoundOn" setting.
    void SoundCheck();

    // Arrow callbacks; the sender is ignored.
    void onNext(engine::Node* sender);
    void onPrev(engine::Node* sender);

    void onTouchesBegan(const std::vector<engine::Touch>& touches);
    void onTouchesMoved(const std::vector<engine::Touch>& touches);
    void onTouchesEnded(const std::vector<engine::Touch>& touches);

    // Fields in the order the screen declares them; every one zero until set. Node references
    // are non-owning: the scene graph owns the nodes.
    engine::Size size;     ///< window size, used by GetPosition
    engine::Size winSize;  ///< the same, used to centre the background and offset the cards
    engine::Sprite* title = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* spaCard = nullptr;
    engine::Sprite* makeoverCard = nullptr;
    engine::Sprite* dressupCard = nullptr;
    // xScale, yScale and minScale come from DesignLayout.
    float page = 0.0f;  ///< card on screen: 0 spa, 1 make-up, 2 dress-up
    engine::ImageMenuItem* nextArrow = nullptr;
    engine::ImageMenuItem* prevArrow = nullptr;
    engine::Menu* arrowMenu = nullptr;
    std::shared_ptr<engine::TouchListener> touchListener;

private:
    /// Puts the title, cards and arrows where the layout of the current profile says.
    void placeByProfile();
    /// Puts the three cards at the x offsets of the current page (normal-profile rectangles).
    void placeCardsForPage();
};

}  // namespace game
