// Certificate set-up: the background and framed photo showing the snapshot file, the six buttons
// as one table, the touch log and the button handlers (host bridge, scene navigation, message box).
#include "game/certificate/certificate.h"

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "engine/services/message_box.h"
#include "engine/services/services.h"
#include "game/common/scene_manager.h"
#include "game/common/screen.h"
#include "game/common/shared_audio.h"
#include "game/bridge/interface_jni.h"
#include "game/certificate/certificate_pictures.h"
#include "game/common/snapshot_capture.h"
#include "game/certificate/snapshot_spots.h"

namespace game {
namespace {

using namespace certificate;

constexpr const char* kLogTag = "Certificate";

/// A button: its picture, design point, handler and the field that keeps it.
struct CertificateButton {
    const char* picture;
    engine::Vec2 designPoint;
    void (Certificate::*handler)(engine::Node*);
    engine::ImageMenuItem* Certificate::*field;
};

// In the order they are added to the menu. The bottom row stands at x = 80 + 150 i.
constexpr CertificateButton kButtons[] = {
    {kHomeButtonPicture, {530.0f, 80.0f}, &Certificate::onmnuhome, &Certificate::homeButton},
    {kMoreButtonPicture, {680.0f, 80.0f}, &Certificate::onmnumore, &Certificate::moreButton},
    {kFacebookButtonPicture, {80.0f, 80.0f}, &Certificate::onmnufacebook, &Certificate::facebookButton},
    {kTwitterButtonPicture, {230.0f, 80.0f}, &Certificate::onmnutwitter, &Certificate::twitterButton},
    {kEmailButtonPicture, {380.0f, 80.0f}, &Certificate::onmnuemail, &Certificate::emailButton},
    {kPhotoButtonPicture, {690.0f, 826.0f}, &Certificate::onmnuphoto, &Certificate::photoButton},
};

/// The snapshot's texture, or null (with a log line saying why) when there is none to show.
std::shared_ptr<engine::Texture> loadSnapshot() {
    const std::string path = snapshotPath();
    if (snapshotSaveFailed()) {
        // The file, if any, holds an older picture than the one this screen stands for.
        engine::log(engine::LogLevel::Warn, kLogTag, "the snapshot could not be saved; showing the frame pictures");
        return nullptr;
    }
    if (!engine::fileExists(path)) {
        engine::log(engine::LogLevel::Warn, kLogTag, "no snapshot at %s; showing the frame pictures", path.c_str());
        return nullptr;
    }
    auto texture = engine::SceneController::instance().getTextureCache().addImage(path);
    if (!texture || texture->isPlaceholder() || texture->width() <= 0 || texture->height() <= 0) {
        engine::log(engine::LogLevel::Warn, kLogTag, "the snapshot %s cannot be read; showing the frame pictures",
                    path.c_str());
        return nullptr;
    }
    return texture;
}

}  // namespace

std::shared_ptr<Certificate> Certificate::create() { return makeScreen<Certificate>(); }

Certificate::Certificate() : winSize(engine::SceneController::instance().getWinSize()) {}

bool Certificate::init() {
    if (!engine::Layer::init()) return false;
    setUpLayout(winSize, kCertificateRule);

    touchListener = listenToTouches(*this);

    const auto [backgroundSpot, photoSpot] = snapshotSpots(*this, winSize);
    auto bg = engine::Sprite::create(backgroundSpot.picture);
    bg->setPosition(backgroundSpot.position);
    bg->setScale(backgroundSpot.scaleX, backgroundSpot.scaleY);
    background = bg.get();
    addChild(bg);

    // The frame stands where the photo does.
    auto frameSprite = engine::Sprite::create(kFramePicture);
    frameSprite->setPosition(photoSpot.position);
    frameSprite->setScale(xScale, yScale);
    frame = frameSprite.get();
    addChild(frameSprite);

    auto photoSprite = engine::Sprite::create(photoSpot.picture);
    photo = photoSprite.get();
    addChild(photoSprite);
    photo->setPosition(photoSpot.position);
    photo->setScale(photoSpot.scaleX, photoSpot.scaleY);

    showSnapshot();
    addMenuItem();
    InterfaceJNI::BannerHide();
    return true;
}

void Certificate::showSnapshot() {
    std::shared_ptr<engine::Texture> snapshot = loadSnapshot();
    snapshotShown = snapshot != nullptr;
    if (!snapshotShown) return;
    // Each sprite keeps the rect of its own picture, so each shows the whole snapshot stretched
    // into it.
    photo->setTextureKeepingRect(snapshot);
    background->setTextureKeepingRect(snapshot);
}

void Certificate::addMenuItem() {
    std::vector<std::shared_ptr<engine::ImageMenuItem>> items;
    for (const CertificateButton& b : kButtons) {
        auto item = makeMenuItem(*this, b.picture, b.handler);
        this->*b.field = item.get();
        items.push_back(std::move(item));
    }
    auto buttons = engine::Menu::create(items);
    buttons->setPosition(0.0f, 0.0f);
    menu = buttons.get();
    addChild(buttons);
    for (const CertificateButton& b : kButtons) {
        engine::ImageMenuItem* item = this->*b.field;
        item->setPosition(GetPosition(b.designPoint));
        item->setScale(minScale);
    }
}

void Certificate::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    const engine::Vec2 p = convertToNodeSpace(touches.front().getLocation());
    engine::logDebug(kLogTag, "%f %f", p.x, p.y);
}

void Certificate::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (!touches.empty()) convertToNodeSpace(touches.front().getLocation());
}

void Certificate::onTouchesEnded(const std::vector<engine::Touch>& touches) {
    if (!touches.empty()) convertToNodeSpace(touches.front().getLocation());
}

void Certificate::reportFields(engine::FieldReport& report) const { report.add("snapshotShown", snapshotShown); }

void Certificate::onmnuhome(engine::Node*) {
    playClick();
    InterfaceJNI::IntertialCall_Video();
    SceneManager::OnMainMenu();
}

void Certificate::onmnumore(engine::Node*) {
    playClick();
    InterfaceJNI::MoreGame();
}

void Certificate::onmnuphoto(engine::Node*) {
    playClick();
    // With no snapshot on show there is nothing to hand over: saying it was saved would mislead.
    if (!snapshotShown) {
        engine::messageBox().show(kNotSavedTitle, kNotSavedText);
        return;
    }
    takeCameraAndTell(*this);
}

void Certificate::onmnufacebook(engine::Node*) {
    playClick();
    InterfaceJNI::PostOnFaceBook();
}

void Certificate::onmnutwitter(engine::Node*) {
    playClick();
    InterfaceJNI::PostOnTwitter();
}

void Certificate::onmnuemail(engine::Node*) {
    playClick();
    InterfaceJNI::PostOnEmail();
}

}  // namespace game
