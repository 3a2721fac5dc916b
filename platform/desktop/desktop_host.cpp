// Desktop host requests. A stored snapshot takes the finished time-lapse along beside it. The addresses are the operations' table's fixed strings: nothing from the
// game or the player goes into what xdg-open is asked to open.
#include "platform/desktop/desktop_host.h"

#include <ctime>

#include "engine/base/log.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/services/services.h"
#include "platform/desktop/pictures_folder.h"
#include "platform/desktop/url_opener.h"

namespace platform {

namespace {

constexpr const char* kTag = "host";

}  // namespace

bool DesktopHost::takeAdvertRequest() {
    const bool pending = advertPending_;
    advertPending_ = false;
    return pending;
}

void DesktopHost::storeSnapshot(const std::string& snapshotPath) {
    // Where the folder is and the time the copy is named after are read now; the bytes are read,
    // written and synced on the copier's thread.
    // A time-lapse that has ended (the certificate's photo button) goes beside the photo; one still
    // recording (a play screen's camera) gives none. The recorder outlives every copy: the front
    // end finishes them before it shuts the services down.
    engine::TimeLapseRecorder* recorder = &engine::timeLapse();
    SnapshotCopier::TimeLapseSource timeLapse = [recorder] { return recorder->waitForApng(); };
    copier_.copy(snapshotPath, picturesDirectory(), std::time(nullptr), std::move(timeLapse));
}

void DesktopHost::openAddress(const engine::HostOperationRow& row) {
    if (openExternally_) {
        engine::logDebug(kTag, "%s: opening %s", row.name, row.address);
        openWithDesktop(row.address);
    } else {
        engine::logDebug(kTag, "%s: would open %s (opening is off)", row.name, row.address);
    }
}

}  // namespace platform
