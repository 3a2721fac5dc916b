// Fuzzes the picture decoders (PNG and JPEG, chosen by the bytes): any input decodes into a
// picture whose pixels fill exactly its size, or is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image_codec.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    const auto image = engine::decodeImage(bytes, &error);
    if (!image && error.empty()) __builtin_trap();
    if (image && image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4) __builtin_trap();
    return 0;
}
