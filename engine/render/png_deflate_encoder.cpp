// The fast PNG encoder: scanlines unpremultiplied (and filtered as the compressor likes best) into
// one buffer, compressed in one call, wrapped in the PNG chunks by hand. libdeflate's CRC-32 checks
// the chunks.
#include "engine/render/png_deflate_encoder.h"

#include "engine/render/zlib_compressor.h"

#include <libdeflate.h>

#include <cstring>
#include <utility>

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

/// Appends a chunk whose data already sits at the end of `out` (`length` bytes after the 8 bytes
/// reserved for length and type at `start`): fills in the header and adds the CRC of type + data.
void closeChunk(std::vector<uint8_t>& out, std::size_t start, const char type[4], std::size_t length) {
    const uint32_t n = static_cast<uint32_t>(length);
    out[start] = static_cast<uint8_t>(n >> 24);
    out[start + 1] = static_cast<uint8_t>(n >> 16);
    out[start + 2] = static_cast<uint8_t>(n >> 8);
    out[start + 3] = static_cast<uint8_t>(n);
    std::memcpy(out.data() + start + 4, type, 4);
    putBigEndian(out, libdeflate_crc32(0, out.data() + start + 4, length + 4));
}

void appendChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, std::size_t length) {
    const std::size_t start = out.size();
    out.resize(start + 8);
    out.insert(out.end(), data, data + length);
    closeChunk(out, start, type, length);
}

}  // namespace

void unpremultiplyRow(const uint8_t* in, uint8_t* out, int width) {
    // A window's frame is opaque: such a row is its own straight-alpha copy.
    uint8_t alphas = 255;
    for (int x = 0; x < width; ++x) alphas &= in[x * 4 + 3];
    if (alphas == 255) {
        std::memcpy(out, in, static_cast<std::size_t>(width) * 4);
        return;
    }
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        const unsigned a = in[3];
        if (a == 255) {
            out[0] = in[0], out[1] = in[1], out[2] = in[2];
        } else if (a == 0) {
            out[0] = out[1] = out[2] = 0;
        } else {
            for (int c = 0; c < 3; ++c) {
                unsigned v = (in[c] * 255u + a / 2) / a;
                out[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
            }
        }
        out[3] = static_cast<uint8_t>(a);
    }
}

std::optional<std::vector<uint8_t>> encodePngFast(const Image& image) {
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return std::nullopt;
    // PNG sizes are 31-bit, and one IDAT chunk holds at most 2^31 - 1 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4 + 1;
    const std::size_t rawBytes = rowBytes * static_cast<std::size_t>(image.height);
    if (rawBytes > 0x70000000u) return std::nullopt;

    // The scanlines and the compressed stream go through buffers each thread keeps: a window-sized
    // frame needs some 25 MB of them, and fresh memory of that size costs more in page faults than
    // the compression itself.
    thread_local std::vector<uint8_t> raw;
    thread_local std::vector<uint8_t> packed;
    thread_local std::vector<uint8_t> straight;
    if (raw.size() < rawBytes) raw.resize(rawBytes);
    const uint8_t filter = preferredRowFilter();
    const std::size_t pixelBytes = rowBytes - 1;
    if (straight.size() < 2 * pixelBytes) straight.resize(2 * pixelBytes);
    uint8_t* above = straight.data();
    uint8_t* current = straight.data() + pixelBytes;
    for (int y = 0; y < image.height; ++y) {
        uint8_t* line = raw.data() + rowBytes * static_cast<std::size_t>(y);
        if (filter == 0 || y == 0) {
            line[0] = 0;
            unpremultiplyRow(image.row(y), line + 1, image.width);
            if (filter != 0) std::memcpy(above, line + 1, pixelBytes);
            continue;
        }
        // Up: each byte less the one above it (mod 256), from the straight-alpha rows.
        line[0] = 2;
        unpremultiplyRow(image.row(y), current, image.width);
        for (std::size_t i = 0; i < pixelBytes; ++i) line[1 + i] = static_cast<uint8_t>(current[i] - above[i]);
        std::swap(above, current);
    }
    const std::size_t length = compressZlib(raw.data(), rawBytes, packed);
    if (length == 0) return std::nullopt;

    std::vector<uint8_t> out;
    out.reserve(length + 64);
    out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(image.width));
    putBigEndian(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filtering, no interlace
    appendChunk(out, "IHDR", header.data(), header.size());
    appendChunk(out, "IDAT", packed.data(), length);
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace engine
