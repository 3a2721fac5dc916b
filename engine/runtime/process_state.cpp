// The process-wide reset: each owner of process-wide state is put back through its own call, in
// an order where nothing torn down is used by what is torn down after it.
#include "engine/runtime/process_state.h"

#include "engine/base/log.h"
#include "engine/render/color_mask.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/view.h"
#include "engine/scene/layer.h"
#include "engine/services/host_vm.h"
#include "engine/services/services.h"

namespace engine {

void resetProcessState() {
    // The scene goes first: its nodes may still use services and log while they go.
    SceneController::instance().reset();
    resetServices();
    setHostJavaVM(nullptr);
    setColorMask(true, true, true, true);
    View::setContextAttributes(ContextAttributes{});
    Layer::setInitCheck(nullptr);
    setLogSink(stderrLogSink);
    clearRecentLogLines();
}

}  // namespace engine
