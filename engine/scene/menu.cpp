// Menu and ImageMenuItem: picture buttons. The touch dispatcher offers each new touch to the
// menus front-most first; a menu that claims it tracks the item under the finger and activates
// the selected item when the touch ends on it.
#include "engine/scene/menu.h"

#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch.h"

namespace engine {

// --- ImageMenuItem ------------------------------------------------------------------------

ImageMenuItem::ImageMenuItem() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<ImageMenuItem> ImageMenuItem::create(const std::string& normalPicture,
                                                     const std::string& selectedPicture, Callback callback) {
    auto item = std::make_shared<ImageMenuItem>();
    TextureCache& cache = SceneController::instance().getTextureCache();
    item->selectedName_ = selectedPicture;
    if (!selectedPicture.empty()) item->selectedTexture_ = cache.getTexture(selectedPicture);
    item->callback_ = std::move(callback);
    item->setNormalImage(normalPicture);
    return item;
}

void ImageMenuItem::setNormalImage(const std::string& pictureName) {
    normalName_ = pictureName;
    normal_ = pictureName.empty() ? nullptr : SceneController::instance().getTextureCache().getTexture(pictureName);
    markDrawChanged();
    setContentSize(normal_ ? normal_->size() : Size());
}

void ImageMenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (or its whole screen): keep both alive until it returns.
    std::shared_ptr<Node> keep = weak_from_this().lock();
    Callback callback = callback_;
    callback(this);
}

void ImageMenuItem::draw(Canvas& canvas, const AffineTransform& toCanvas) const {
    const Texture* texture = (selected_ && selectedTexture_) ? selectedTexture_.get() : normal_.get();
    if (texture) drawTextureOverContent(canvas, toCanvas, *texture, kBlendOver);
}

// --- Menu ---------------------------------------------------------------------------------

Menu::Menu() { setIgnoreAnchorForPosition(true); }

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<ImageMenuItem>> items) {
    auto menu = std::make_shared<Menu>();
    menu->setContentSize(SceneController::instance().getWinSize());
    for (auto& item : items) menu->addChild(std::move(item));
    return menu;
}

void Menu::onExit() {
    if (auto item = pressed_.lock()) item->unselected();
    pressed_.reset();
    pressedTouchId_ = -1;
    Node::onExit();
}

ImageMenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    // Front-most first: the reverse of drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<ImageMenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->boundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

std::shared_ptr<ImageMenuItem> Menu::holdItem(ImageMenuItem* item) const {
    if (!item) return nullptr;
    return std::static_pointer_cast<ImageMenuItem>(item->weak_from_this().lock());
}

void Menu::follow(const Touch& touch) {
    ImageMenuItem* under = itemAt(touch.getLocation());
    auto current = pressed_.lock();
    // The pressed item counts only while it is still one of ours.
    if (current && current->getParent() != this) current.reset();
    if (current.get() == under) {
        pressed_ = current;
        return;
    }
    if (current) current->unselected();
    std::shared_ptr<ImageMenuItem> next = holdItem(under);
    if (next) next->selected();
    pressed_ = next;
}

bool Menu::touchBegan(const Touch& touch) {
    if (pressedTouchId_ != -1 || !isRunning() || !isVisible()) return false;
    ImageMenuItem* item = itemAt(touch.getLocation());
    if (!item) return false;
    std::shared_ptr<ImageMenuItem> held = holdItem(item);
    if (!held) return false;
    held->selected();
    pressed_ = held;
    pressedTouchId_ = touch.getId();
    return true;
}

void Menu::touchMoved(const Touch& touch) {
    if (touch.getId() != pressedTouchId_) return;
    follow(touch);
}

void Menu::touchEnded(const Touch& touch) {
    if (touch.getId() != pressedTouchId_) return;
    // Where the finger lifts decides: released outside every item, nothing fires.
    follow(touch);
    std::shared_ptr<ImageMenuItem> item = pressed_.lock();
    pressed_.reset();
    pressedTouchId_ = -1;
    if (!item) return;
    std::shared_ptr<Node> keepMenu = weak_from_this().lock();
    item->unselected();
    item->activate();
}

void Menu::touchCancelled(const Touch& touch) {
    if (touch.getId() != pressedTouchId_) return;
    if (auto item = pressed_.lock()) item->unselected();
    pressed_.reset();
    pressedTouchId_ = -1;
}

}  // namespace engine
