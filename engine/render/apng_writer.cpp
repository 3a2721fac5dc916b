// APNG chunks around frames compressed elsewhere; the chunk framing is the PNG encoder's.
#include "engine/render/apng_writer.h"

#include "engine/render/png_deflate_encoder.h"

namespace engine {

namespace {

// PNG integers are stored most significant byte first, so shifting gives the same bytes on any
// host: 640 becomes 00 00 02 80.
void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v)});
}

void putBigEndian16(std::vector<uint8_t>& out, uint16_t v) {
    out.insert(out.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

/// A delay as fcTL's 16-bit fraction: milliseconds while they fit, else hundredths (up to some
/// eleven minutes, which is longer than any frame of ours stays).
void putDelay(std::vector<uint8_t>& out, uint32_t ms) {
    if (ms <= 0xffff) {
        putBigEndian16(out, static_cast<uint16_t>(ms));
        putBigEndian16(out, 1000);
        return;
    }
    // Rounds to the nearest hundredth: 70000 ms is written as 7000/100, and 65536 ms as 6554/100,
    // which is 65.54 s. Longer delays are capped at 65535/100.
    const uint32_t hundredths = (ms + 5) / 10;
    putBigEndian16(out, static_cast<uint16_t>(hundredths > 0xffff ? 0xffff : hundredths));
    putBigEndian16(out, 100);
}

constexpr uint8_t kDisposeNone = 0;
constexpr uint8_t kBlendSource = 0;

}  // namespace

std::optional<std::vector<uint8_t>> assembleApng(int width, int height, const std::vector<ApngFrame>& frames,
                                                 uint32_t plays) {
    if (width <= 0 || height <= 0 || frames.empty()) return std::nullopt;
    const ApngFrame& first = frames.front();
    // The first frame goes out as IDAT, which readers decode at the canvas size given in IHDR, so
    // a smaller or shifted region would not match its data.
    if (first.x != 0 || first.y != 0 || first.width != width || first.height != height) return std::nullopt;
    // A size estimate for the reserve only: 128 covers the signature, IHDR, acTL and IEND, and 64
    // per frame covers an fcTL of 38 bytes plus 16 of fdAT framing and sequence number.
    std::size_t total = 128;
    for (const ApngFrame& f : frames) {
        if (f.x < 0 || f.y < 0 || f.width <= 0 || f.height <= 0 || f.x + f.width > width || f.y + f.height > height ||
            f.data.empty())
            return std::nullopt;
        total += f.data.size() + 64;
    }

    std::vector<uint8_t> out;
    out.reserve(total);
    appendPngSignature(out);
    appendPngHeader(out, width, height);
    std::vector<uint8_t> control;
    putBigEndian32(control, static_cast<uint32_t>(frames.size()));
    putBigEndian32(control, plays);
    appendPngChunk(out, "acTL", control.data(), control.size());

    // fcTL and fdAT chunks share one sequence, in file order.
    uint32_t sequence = 0;
    std::vector<uint8_t> data;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const ApngFrame& f = frames[i];
        control.clear();
        // IDAT carries no sequence number, so three frames give fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL
        // 3, fdAT 4. A gap or repeat makes the animation invalid to readers.
        putBigEndian32(control, sequence++);
        putBigEndian32(control, static_cast<uint32_t>(f.width));
        putBigEndian32(control, static_cast<uint32_t>(f.height));
        putBigEndian32(control, static_cast<uint32_t>(f.x));
        putBigEndian32(control, static_cast<uint32_t>(f.y));
        putDelay(control, f.delayMs);
        control.push_back(kDisposeNone);
        control.push_back(kBlendSource);
        appendPngChunk(out, "fcTL", control.data(), control.size());
        if (i == 0) {
            appendPngChunk(out, "IDAT", f.data.data(), f.data.size());
            continue;
        }
        // The sequence number is part of the fdAT payload, so it is joined to the frame's bytes
        // before the chunk is framed. The buffer keeps its capacity between frames.
        data.clear();
        putBigEndian32(data, sequence++);
        data.insert(data.end(), f.data.begin(), f.data.end());
        appendPngChunk(out, "fdAT", data.data(), data.size());
    }
    appendPngChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace engine
