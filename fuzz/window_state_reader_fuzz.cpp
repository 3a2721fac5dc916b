// Fuzzes the desktop window's remembered-state reader: whatever the record holds, reading it
// gives nothing or a state with sides in range, and that state writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/desktop/window_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string path = fuzz::writeInput(platform::kWindowStateFile, data, size);
    const auto state = platform::readWindowState(path);
    if (!state) return 0;
    for (const platform::WindowSize s : {state->device, state->size}) {
        if (s.width < 1 || s.height < 1 || s.width > platform::kMaxRememberedSide ||
            s.height > platform::kMaxRememberedSide) {
            __builtin_trap();
        }
    }
    if (!platform::writeWindowState(path, *state)) __builtin_trap();
    const auto reread = platform::readWindowState(path);
    if (!reread || !(*reread == *state)) __builtin_trap();  // the record round-trips
    return 0;
}
