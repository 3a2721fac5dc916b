// Menu and ImageMenuItem: tappable picture buttons. A menu claims a touch that begins on one of
// its visible, enabled items, shows the item's selected picture while pressed and fires the
// item's callback when the touch ends inside it.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

class Texture;
class Touch;

class ImageMenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    /// Item with a normal and a selected picture (from the texture cache) and a callback.
    static std::shared_ptr<ImageMenuItem> create(const std::string& normalPicture,
                                                 const std::string& selectedPicture, Callback callback);
    ImageMenuItem();

    const char* typeName() const override { return "ImageMenuItem"; }
    /// The normal picture's file name.
    std::string pictureName() const override { return normalName_; }
    std::string selectedPictureName() const { return selectedName_; }

    /// Swaps the normal picture only; the selected picture stays. Content size follows the normal picture.
    void setNormalImage(const std::string& pictureName);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// True while a touch that began on it is held.
    bool isSelected() const { return selected_; }

    void selected() { setDrawn(selected_, true); }
    void unselected() { setDrawn(selected_, false); }
    /// Fires the callback (when enabled).
    void activate();

    void draw(Canvas& canvas, const AffineTransform& toCanvas) const override;

private:
    std::string normalName_;
    std::string selectedName_;
    std::shared_ptr<Texture> normal_;
    std::shared_ptr<Texture> selectedTexture_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Node {
public:
    /// A menu at (0, 0), anchor ignored, holding the items in the given order.
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<ImageMenuItem>> items);
    Menu();

    const char* typeName() const override { return "Menu"; }

    /// A press does not survive leaving the stage.
    void onExit() override;

    /// Touch handling used by the touch dispatcher. Returns true when the menu claims the touch.
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void touchCancelled(const Touch& touch);

    /// The front-most visible, enabled item whose box contains the world point, or null.
    ImageMenuItem* itemAt(Vec2 worldPoint) const;

private:
    /// Moves the selection to the item under the touch (or to none).
    void follow(const Touch& touch);
    std::shared_ptr<ImageMenuItem> holdItem(ImageMenuItem* item) const;

    /// The selected item of the claimed touch; weak, since the item may be removed meanwhile.
    std::weak_ptr<ImageMenuItem> pressed_;
    int pressedTouchId_ = -1;
};

}  // namespace engine
