// DesktopHost: the desktop's answer to the game's host requests. Adverts show nothing (with
// --ad-placeholders, banners become a placeholder strip and the video advert a short overlay),
// TakeCamera is a copy of the snapshot in the pictures folder (written off the frame loop), and the
// share buttons open the browser or mail client (only when the player runs it).
#pragma once

#include <string>

#include "engine/services/host.h"
#include "platform/desktop/snapshot_copier.h"

namespace platform {

class DesktopHost : public engine::Host {
public:
    using Banner = engine::BannerPlace;

    /// `openExternally` false: the share buttons only log what they would open (tests, hooks).
    /// `adPlaceholders` false (what players get): advert requests show nothing, the banner stays
    /// None and the video advert's request is over at once; true: the placeholders, for checking
    /// the layout under them.
    explicit DesktopHost(bool openExternally, bool adPlaceholders = false)
        : openExternally_(openExternally), adPlaceholders_(adPlaceholders) {}

    Banner banner() const { return banner_; }
    /// True once after each video advert request; the front end then shows its overlay.
    bool takeAdvertRequest();

    /// Busy while the latest copy into the pictures folder is being written, Failed when it could
    /// not be (read-only, not a folder, full).
    engine::HostOutcome snapshotOutcome() override { return copier_.latestOutcome(); }
    /// Blocks until every copy asked for is written or has failed.
    void finishCopies() { copier_.finish(); }

protected:
    void showVideoAdvert() override { advertPending_ = adPlaceholders_; }
    void showBanner(engine::BannerPlace place) override { banner_ = adPlaceholders_ ? place : Banner::None; }
    void storeSnapshot(const std::string& snapshotPath) override;
    void openAddress(const engine::HostOperationRow& row) override;

private:
    bool openExternally_;
    bool adPlaceholders_;
    Banner banner_ = Banner::None;
    bool advertPending_ = false;
    SnapshotCopier copier_;
};

}  // namespace platform
