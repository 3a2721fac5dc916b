// The fast PNG encoder: scanlines unpremultiplied (and filtered as the compressor likes best) into
// one buffer, compressed in one call, wrapped in the PNG chunks by hand. libdeflate's CRC-32 checks
// the chunks.
#include "engine/render/png_deflate_encoder.h"

#include "engine/render/pixel_order.h"
#include "engine/render/zlib_compressor.h"

#include <libdeflate.h>

#include <bit>
#include <cstring>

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

}  // namespace

void appendPngChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, std::size_t length) {
    const std::size_t start = out.size();
    out.resize(start + 8);
    out.insert(out.end(), data, data + length);
    closeChunk(out, start, type, length);
}

void appendPngSignature(std::vector<uint8_t>& out) { out.insert(out.end(), kSignature, kSignature + sizeof kSignature); }

void appendPngHeader(std::vector<uint8_t>& out, int width, int height) {
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filtering, no interlace
    appendPngChunk(out, "IHDR", header.data(), header.size());
}

static_assert(std::endian::native == std::endian::little, "the row loops read pixels as little-endian words");

// Both loops below work on 8 bytes (two pixels) at a time: written plainly, the compiler at -O2
// keeps them byte by byte, and at window size they would cost as much as the compression.

bool isOpaqueRow(const uint8_t* row, int width) {
    constexpr uint64_t kAlphas = 0xff000000ff000000ull;
    uint64_t all = ~0ull;
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        uint64_t pair;
        std::memcpy(&pair, row + x * 4, 8);
        all &= pair;
    }
    bool opaque = (all & kAlphas) == kAlphas;
    for (; x < width; ++x) opaque = opaque && row[x * 4 + 3] == 255;
    return opaque;
}

namespace {

/// out[i] = row[i] - above[i] (mod 256): the up filter.
void subtractRow(uint8_t* out, const uint8_t* row, const uint8_t* above, std::size_t n) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, row + i, 8);
        std::memcpy(&b, above + i, 8);
        // Per-byte subtraction with no borrow between bytes: the high bits are set aside and put back.
        const uint64_t d = ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
        std::memcpy(out + i, &d, 8);
    }
    for (; i < n; ++i) out[i] = static_cast<uint8_t>(row[i] - above[i]);
}

}  // namespace

void unpremultiplyRow(const uint8_t* in, uint8_t* out, int width) {
    // A window's frame is opaque: such a row is its own straight-alpha copy, in R, G, B, A order.
    if (isOpaqueRow(in, width)) {
        copyToRgba(in, out, static_cast<std::size_t>(width));
        return;
    }
    const int red = redOffset(), blue = blueOffset();
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        const unsigned a = in[3];
        const uint8_t channel[3] = {in[red], in[1], in[blue]};
        if (a == 255) {
            out[0] = channel[0], out[1] = channel[1], out[2] = channel[2];
        } else if (a == 0) {
            out[0] = out[1] = out[2] = 0;
        } else {
            for (int c = 0; c < 3; ++c) {
                unsigned v = (channel[c] * 255u + a / 2) / a;
                out[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
            }
        }
        out[3] = static_cast<uint8_t>(a);
    }
}

std::size_t compressPngScanlines(const Image& image, std::vector<uint8_t>& packed, bool small) {
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) return 0;
    // PNG sizes are 31-bit, and one IDAT chunk holds at most 2^31 - 1 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4 + 1;
    const std::size_t rawBytes = rowBytes * static_cast<std::size_t>(image.height);
    if (rawBytes > 0x70000000u) return 0;

    // The scanlines go through buffers each thread keeps: a window-sized frame needs some 25 MB of
    // them, and fresh memory of that size costs more in page faults than the compression itself.
    thread_local std::vector<uint8_t> raw;
    thread_local std::vector<uint8_t> straight;
    if (raw.size() < rawBytes) raw.resize(rawBytes);
    const uint8_t filter = small ? 2 : preferredRowFilter();
    const std::size_t pixelBytes = rowBytes - 1;
    if (straight.size() < 2 * pixelBytes) straight.resize(2 * pixelBytes);
    // Each row in straight alpha and R, G, B, A order: an opaque row of that order is its own (read
    // in place), others are converted into one of two buffers, taken in turn so that the row above
    // stays readable for the filter.
    const bool rgba = pixelOrder() == PixelOrder::Rgba;
    const uint8_t* above = nullptr;
    int nextBuffer = 0;
    for (int y = 0; y < image.height; ++y) {
        uint8_t* line = raw.data() + rowBytes * static_cast<std::size_t>(y);
        const uint8_t* row = image.row(y);
        const uint8_t* straightRow = row;
        if (!rgba || !isOpaqueRow(row, image.width)) {
            uint8_t* buffer = straight.data() + pixelBytes * static_cast<std::size_t>(nextBuffer);
            nextBuffer ^= 1;
            unpremultiplyRow(row, buffer, image.width);
            straightRow = buffer;
        }
        if (filter == 0 || !above) {
            line[0] = 0;
            std::memcpy(line + 1, straightRow, pixelBytes);
        } else {
            // Up: each byte less the one above it (mod 256).
            line[0] = 2;
            subtractRow(line + 1, straightRow, above, pixelBytes);
        }
        above = straightRow;
    }
    return small ? compressZlibSmall(raw.data(), rawBytes, packed) : compressZlib(raw.data(), rawBytes, packed);
}

std::optional<std::vector<uint8_t>> encodePngFast(const Image& image) {
    thread_local std::vector<uint8_t> packed;
    const std::size_t length = compressPngScanlines(image, packed);
    if (length == 0) return std::nullopt;

    std::vector<uint8_t> out;
    out.reserve(length + 64);
    appendPngSignature(out);
    appendPngHeader(out, image.width, image.height);
    appendPngChunk(out, "IDAT", packed.data(), length);
    appendPngChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace engine
