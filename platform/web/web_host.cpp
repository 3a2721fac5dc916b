// Browser host requests. The addresses are fixed strings: nothing from the game or the player goes
// into what a new tab opens.
#include "platform/web/web_host.h"

#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/services/services.h"

namespace platform {

namespace {

constexpr const char* kTag = "host";
constexpr const char* kSnapshotFile = "IMAGE.png";

}  // namespace

WebHost::WebHost(WebPage& page, std::function<std::time_t()> clock) : page_(page), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::time(nullptr); };
}

std::string WebHost::shareTarget(const std::string& operation) {
    if (operation == "PostOnFaceBook") return "https://www.facebook.com/";
    if (operation == "PostOnTwitter") return "https://twitter.com/intent/tweet?text=My%20new%20look%20from%20Glow%20Parlour";
    if (operation == "PostOnEmail") return "mailto:?subject=Glow%20Parlour&body=My%20new%20look%20from%20Glow%20Parlour";
    if (operation == "MoreGame") return "https://play.google.com/store/search?q=Glow%20Parlour&c=apps";
    return {};
}

std::string WebHost::snapshotDownloadName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("GlowParlour-") + stamp + ".png";
}

void WebHost::handle(const std::string& operation) {
    if (operation == "BannerShow_Header") {
        page_.showBanner(WebPage::Banner::Header);
    } else if (operation == "BannerShow_Footer") {
        page_.showBanner(WebPage::Banner::Footer);
    } else if (operation == "BannerHide") {
        page_.showBanner(WebPage::Banner::None);
    } else if (operation == "IntertialCall_Video") {
        page_.showAdvert();
    } else if (operation == "TakeCamera") {
        offerSnapshot();
    } else if (const std::string target = shareTarget(operation); !target.empty()) {
        if (operation == "MoreGame") {
            engine::logDebug(kTag, "%s: opening %s in a new tab", operation.c_str(), target.c_str());
            page_.openInNewTab(target);
        } else {
            engine::logDebug(kTag, "%s: sharing the snapshot, or opening %s", operation.c_str(), target.c_str());
            page_.shareOrOpen(target, kShareText, readSnapshot());
        }
    } else {
        engine::log(engine::LogLevel::Warn, kTag, "unknown host request %s", operation.c_str());
    }
}

std::vector<std::uint8_t> WebHost::readSnapshot() const {
    const std::string path = engine::joinPath(engine::writableDirectory(), kSnapshotFile);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes.clear();
    return bytes;
}

void WebHost::offerSnapshot() {
    const std::vector<std::uint8_t> bytes = readSnapshot();
    if (bytes.empty()) {
        engine::log(engine::LogLevel::Warn, kTag, "snapshot not offered: cannot read %s",
                    engine::joinPath(engine::writableDirectory(), kSnapshotFile).c_str());
        return;
    }
    page_.offerDownload(snapshotDownloadName(clock_()), "image/png", bytes);
}

}  // namespace platform
