// Certificate: the last screen of a play-through. It shows the finish snapshot twice, as the whole
// background and as the photo in a frame, with buttons to share it, hand it to the host, see more
// games and go home; the banner advert is hidden meanwhile. Without a usable snapshot it shows its
// own frame pictures.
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

class Certificate : public engine::Layer, public DesignLayout {
public:
    /// Builds the screen; null when the layer initialisation fails.
    static std::shared_ptr<Certificate> create();

    Certificate();

    bool init() override;
    std::string screenName() const override { return "Certificate"; }
    void reportFields(engine::FieldReport& report) const override;

    // Touches: began logs the position; nothing else reacts to them.
    void onTouchesBegan(const std::vector<engine::Touch>& touches);
    void onTouchesMoved(const std::vector<engine::Touch>& touches);
    void onTouchesEnded(const std::vector<engine::Touch>& touches);

    /// Builds the menu of the six buttons; called once by init.
    void addMenuItem();

    // Button handlers: each plays the click first.
    void onmnuhome(engine::Node* sender);
    void onmnumore(engine::Node* sender);
    void onmnuphoto(engine::Node* sender);
    void onmnufacebook(engine::Node* sender);
    void onmnutwitter(engine::Node* sender);
    void onmnuemail(engine::Node* sender);

    /// Window size read when the screen was constructed.
    engine::Size winSize{};
    engine::Sprite* background = nullptr;
    engine::Sprite* photo = nullptr;
    engine::Sprite* frame = nullptr;
    engine::Menu* menu = nullptr;
    engine::ImageMenuItem* homeButton = nullptr;
    engine::ImageMenuItem* moreButton = nullptr;
    engine::ImageMenuItem* facebookButton = nullptr;
    engine::ImageMenuItem* twitterButton = nullptr;
    engine::ImageMenuItem* emailButton = nullptr;
    engine::ImageMenuItem* photoButton = nullptr;
    std::shared_ptr<engine::TouchListener> touchListener;
    /// True when the background and the photo show the snapshot file.
    bool snapshotShown = false;

private:
    /// Gives the snapshot to the photo and the background, each keeping its own rect; leaves
    /// the frame pictures when there is no snapshot that can be shown.
    void showSnapshot();
};

}  // namespace game
