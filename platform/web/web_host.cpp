// Browser host requests. The photo button's download takes the ended time-lapse along as a second one. The addresses are the operations' table's fixed strings: nothing from the
// game or the player goes into what a new tab opens.
#include "platform/web/web_host.h"

#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/services/services.h"

namespace platform {

namespace {

constexpr const char* kTag = "host";

/// The stored snapshot's bytes (empty when there is none or it cannot be read).
std::vector<std::uint8_t> readSnapshot(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes.clear();
    return bytes;
}

WebPage::Banner pageBanner(engine::BannerPlace place) {
    switch (place) {
        case engine::BannerPlace::Header: return WebPage::Banner::Header;
        case engine::BannerPlace::Footer: return WebPage::Banner::Footer;
        case engine::BannerPlace::None: break;
    }
    return WebPage::Banner::None;
}

}  // namespace

WebHost::WebHost(WebPage& page, bool adPlaceholders, std::function<std::time_t()> clock)
    : page_(page), adPlaceholders_(adPlaceholders), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::time(nullptr); };
}

std::string WebHost::snapshotDownloadName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("GlowParlour-") + stamp + ".png";
}

// Without placeholders the page is asked for nothing: there is no advert network in a browser, and
// the video advert's request is over at once.
void WebHost::showBanner(engine::BannerPlace place) {
    if (adPlaceholders_) page_.showBanner(pageBanner(place));
}

void WebHost::showVideoAdvert() {
    if (adPlaceholders_) page_.showAdvert();
}

void WebHost::openAddress(const engine::HostOperationRow& row) {
    engine::logDebug(kTag, "%s: opening %s in a new tab", row.name, row.address);
    page_.openInNewTab(row.address);
}

void WebHost::shareSnapshot(const engine::HostOperationRow& row, const std::string& snapshotPath) {
    engine::logDebug(kTag, "%s: sharing the snapshot, or opening %s", row.name, row.address);
    page_.shareOrOpen(row.address, kShareText, readSnapshot(snapshotPath));
}

void WebHost::storeSnapshot(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readSnapshot(path);
    snapshotOutcome_ = engine::HostOutcome::Failed;
    if (bytes.empty()) {
        engine::log(engine::LogLevel::Warn, kTag, "snapshot not offered: cannot read %s", path.c_str());
        return;
    }
    const std::string name = snapshotDownloadName(clock_());
    if (!page_.offerDownload(name, "image/png", bytes)) {
        engine::log(engine::LogLevel::Warn, kTag, "snapshot not offered: the page could not make the download");
        return;
    }
    snapshotOutcome_ = engine::HostOutcome::Done;
    // An ended time-lapse (the certificate's photo button) is the second download; one still
    // recording (a play screen's camera) has none to give.
    if (const auto lapse = engine::timeLapse().apng()) {
        if (!page_.offerDownload(name.substr(0, name.size() - 4) + "-timelapse.png", "image/png", *lapse))
            engine::log(engine::LogLevel::Warn, kTag, "time-lapse not offered: the page could not make the download");
    }
}

}  // namespace platform
