// PointerRouter: where each pointer of the desktop window goes. A press goes to the modal
// overlays while one covers the game, otherwise it is queued for the game's touch dispatcher;
// the pointer's moves and release then follow its press, wherever the overlays are by then.
#pragma once

#include <map>

#include "platform/desktop/input_translator.h"
#include "platform/desktop/modal_overlays.h"

namespace platform {

class PointerRouter {
public:
    explicit PointerRouter(ModalOverlays& overlays) : overlays_(overlays) {}

    void route(const PointerEvent& event, double now);
    /// Pointers down now (for tests).
    std::size_t pointersDown() const { return toGame_.size(); }

private:
    ModalOverlays& overlays_;
    /// Pointers that are down: true when the game got the press, false when an overlay took it.
    std::map<int, bool> toGame_;
};

}  // namespace platform
