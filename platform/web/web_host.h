// WebHost: the browser's answer to the game's host requests. Banners and the video advert become
// placeholders on the page, TakeCamera offers the snapshot as a PNG download, the share buttons
// offer the snapshot to the browser's share sheet (or open their fixed addresses where it takes no
// files) and the more-games button opens its address in a new tab.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "engine/services/host.h"
#include "platform/web/web_page.h"

namespace platform {

class WebHost : public engine::Host {
public:
    /// `clock` gives the time the download is named after (the wall clock by default).
    explicit WebHost(WebPage& page, std::function<std::time_t()> clock = nullptr);

    void handle(const std::string& operation) override;

    /// The fixed address each share operation opens (empty for other operations); the same ones
    /// the desktop opens.
    static std::string shareTarget(const std::string& operation);
    /// The text shared with the snapshot.
    static constexpr const char* kShareText = "My new look from Glow Parlour";
    /// "GlowParlour-YYYYMMDD-HHMMSS.png" for the local time `when`.
    static std::string snapshotDownloadName(std::time_t when);

private:
    void offerSnapshot();
    /// The stored snapshot's bytes (empty when there is none or it cannot be read).
    std::vector<std::uint8_t> readSnapshot() const;

    WebPage& page_;
    std::function<std::time_t()> clock_;
};

}  // namespace platform
