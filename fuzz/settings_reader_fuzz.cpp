// Fuzzes the settings file reader: whatever the file holds, the store opens, and what it read
// flushes and reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services/settings_store.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string path = fuzz::writeInput(engine::SettingsStore::kFileName, data, size);
    engine::SettingsStore store(path);
    const auto values = store.values();
    if (!store.flush()) __builtin_trap();
    engine::SettingsStore reread(path);
    if (reread.values() != values) __builtin_trap();  // the file format round-trips every key
    return 0;
}
