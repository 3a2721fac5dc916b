// Desktop host requests. The addresses are fixed strings: nothing from the game or the player
// goes into what xdg-open is asked to open.
#include "platform/desktop/desktop_host.h"

#include <ctime>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/services/services.h"
#include "platform/desktop/pictures_folder.h"
#include "platform/desktop/url_opener.h"

namespace platform {

namespace {

constexpr const char* kTag = "host";
constexpr const char* kSnapshotFile = "IMAGE.png";

}  // namespace

std::string DesktopHost::shareTarget(const std::string& operation) {
    if (operation == "PostOnFaceBook") return "https://www.facebook.com/";
    if (operation == "PostOnTwitter") return "https://twitter.com/intent/tweet?text=My%20new%20look%20from%20Glow%20Parlour";
    if (operation == "PostOnEmail") return "mailto:?subject=Glow%20Parlour&body=My%20new%20look%20from%20Glow%20Parlour";
    if (operation == "MoreGame") return "https://play.google.com/store/search?q=Glow%20Parlour&c=apps";
    return {};
}

bool DesktopHost::takeAdvertRequest() {
    const bool pending = advertPending_;
    advertPending_ = false;
    return pending;
}

void DesktopHost::handle(const std::string& operation) {
    if (operation == "BannerShow_Header") {
        banner_ = Banner::Header;
    } else if (operation == "BannerShow_Footer") {
        banner_ = Banner::Footer;
    } else if (operation == "BannerHide") {
        banner_ = Banner::None;
    } else if (operation == "IntertialCall_Video") {
        advertPending_ = true;
    } else if (operation == "TakeCamera") {
        std::string error;
        const auto copy = storeSnapshotCopy(engine::joinPath(engine::writableDirectory(), kSnapshotFile),
                                            picturesDirectory(), std::time(nullptr), error);
        if (copy) {
            engine::logDebug(kTag, "snapshot stored as %s", copy->c_str());
        } else {
            engine::log(engine::LogLevel::Warn, kTag, "snapshot not stored: %s", error.c_str());
        }
    } else if (const std::string target = shareTarget(operation); !target.empty()) {
        if (openExternally_) {
            engine::logDebug(kTag, "%s: opening %s", operation.c_str(), target.c_str());
            openWithDesktop(target);
        } else {
            engine::logDebug(kTag, "%s: would open %s (opening is off)", operation.c_str(), target.c_str());
        }
    } else {
        engine::log(engine::LogLevel::Warn, kTag, "unknown host request %s", operation.c_str());
    }
}

}  // namespace platform
