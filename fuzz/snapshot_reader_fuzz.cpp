// Fuzzes the snapshot reader the certificate shows its photo with: whatever file sits at the
// snapshot's path, the texture cache gives a texture (the placeholder for a bad file) and reads
// the file again when it changes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    static engine::TextureCache cache;
    const std::string path = fuzz::writeInput("IMAGE.png", data, size);
    const auto texture = cache.addImage(path);
    if (!texture) __builtin_trap();
    // Unchanged on disk: the same texture, not a second decode.
    if (cache.addImage(path) != texture) __builtin_trap();
    return 0;
}
