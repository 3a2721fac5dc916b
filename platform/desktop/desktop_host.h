// DesktopHost: the desktop's answer to the game's host requests. Banners become a placeholder
// strip, the video advert a short overlay, TakeCamera a copy of the snapshot in the pictures folder
// (written off the frame loop), and the share buttons open the browser or mail client (only when
// the player runs it).
#pragma once

#include <string>

#include "engine/services/host.h"
#include "platform/desktop/snapshot_copier.h"

namespace platform {

class DesktopHost : public engine::Host {
public:
    using Banner = engine::BannerPlace;

    /// `openExternally` false: the share buttons only log what they would open (tests, hooks).
    explicit DesktopHost(bool openExternally) : openExternally_(openExternally) {}

    Banner banner() const { return banner_; }
    /// True once after each video advert request; the front end then shows its overlay.
    bool takeAdvertRequest();

    /// Busy while the latest copy into the pictures folder is being written, Failed when it could
    /// not be (read-only, not a folder, full).
    engine::HostOutcome snapshotOutcome() override { return copier_.latestOutcome(); }
    /// Blocks until every copy asked for is written or has failed.
    void finishCopies() { copier_.finish(); }

protected:
    void showVideoAdvert() override { advertPending_ = true; }
    void showBanner(engine::BannerPlace place) override { banner_ = place; }
    void storeSnapshot(const std::string& snapshotPath) override;
    void openAddress(const engine::HostOperationRow& row) override;

private:
    bool openExternally_;
    Banner banner_ = Banner::None;
    bool advertPending_ = false;
    SnapshotCopier copier_;
};

}  // namespace platform
