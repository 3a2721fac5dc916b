// WebHost: the browser's answer to the game's host requests. Adverts show nothing (with
// ?ads=placeholder, banners and the video advert become placeholders on the page), TakeCamera
// offers the snapshot as a PNG download, the share buttons offer the snapshot to the browser's
// share sheet (or open their fixed addresses where it takes no files) and the more-games button
// opens its address in a new tab.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "engine/services/host.h"
#include "platform/web/web_page.h"

namespace platform {

class WebHost : public engine::Host {
public:
    /// `adPlaceholders` false (what players get): advert requests ask nothing of the page; true:
    /// its banner and video advert placeholders. `clock` gives the time the download is named
    /// after (the wall clock by default).
    explicit WebHost(WebPage& page, bool adPlaceholders = false, std::function<std::time_t()> clock = nullptr);

    /// Failed when the latest snapshot could not be read or offered as a download.
    engine::HostOutcome snapshotOutcome() override { return snapshotOutcome_; }

    /// The text shared with the snapshot.
    static constexpr const char* kShareText = "My new look from Glow Parlour";
    /// "GlowParlour-YYYYMMDD-HHMMSS.png" for the local time `when`.
    static std::string snapshotDownloadName(std::time_t when);

protected:
    void showVideoAdvert() override;
    void showBanner(engine::BannerPlace place) override;
    void storeSnapshot(const std::string& snapshotPath) override;
    void openAddress(const engine::HostOperationRow& row) override;
    void shareSnapshot(const engine::HostOperationRow& row, const std::string& snapshotPath) override;

private:
    WebPage& page_;
    bool adPlaceholders_;
    std::function<std::time_t()> clock_;
    engine::HostOutcome snapshotOutcome_ = engine::HostOutcome::Done;
};

}  // namespace platform
