// An animated PNG read back frame by frame for tests, independently of the engine's writer: the
// chunks are walked and checked by hand (CRCs, the shared fcTL/fdAT sequence), each frame's data is
// put into a plain PNG of the frame's size and decoded by libpng, and the frames are laid onto the
// canvas as their fcTL says (dispose none, blend source only: what the writer promises).
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// Turns the bytes of an animated PNG into a list of frames in a single walk over the chunks. An
// fcTL chunk completes the frame before it and opens a new one, and the IDAT or fdAT chunks that
// follow add to that frame's compressed data. Completing a frame wraps the data in a small PNG,
// decodes it and copies the pixels onto a canvas that carries over from frame to frame. The first
// problem found ends the reading with a message in ApngRead::error, so callers should look there
// before using the frames.
struct ApngFrameRead {
    int x = 0, y = 0, width = 0, height = 0;
    int delayNum = 0, delayDen = 0;
    // Stored as read, for tests to check; laying out the canvas does not consult them.
    int dispose = 0, blend = 0;
    /// The frame's own pixels, straight RGBA.
    std::vector<uint8_t> rgba;
    /// The whole canvas after this frame, straight RGBA.
    std::vector<uint8_t> canvas;
    // A denominator of 0 stands for hundredths of a second: 5 over 0 is 0.05 s.
    double delaySeconds() const { return delayNum / static_cast<double>(delayDen == 0 ? 100 : delayDen); }
};

struct ApngRead {
    /// Empty when the file reads as a valid APNG; else what is wrong.
    std::string error;
    int width = 0, height = 0;
    // The count announced by acTL, compared with the frames really found once the walk is over.
    int framesDeclared = 0, plays = 0;
    // After an error this still holds the frames completed before it.
    std::vector<ApngFrameRead> frames;
};

namespace apngdetail {

inline uint32_t be32(const uint8_t* p) {
    // Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
inline int be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Appends one chunk: big-endian length, type, data, CRC. The length counts the data alone, while
// the CRC covers type and data, so a chunk without data still has a CRC over its four type bytes.
inline void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, std::size_t n) {
    const uint8_t len[4] = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(n)};
    out.insert(out.end(), len, len + 4);
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + n);
    // The pointer is taken only now, since the inserts above may have moved the buffer.
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(n + 4));
    const uint8_t c[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 8),
                          static_cast<uint8_t>(crc)};
    out.insert(out.end(), c, c + 4);
}

/// Decodes one frame: a plain PNG of its size whose IDAT is the frame's data.
inline bool decodeFrame(const std::vector<uint8_t>& ihdrTail, const std::vector<uint8_t>& data, ApngFrameRead& f) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> png(kSig, kSig + 8);
    std::vector<uint8_t> ihdr(8);
    // Big-endian: i = 0 takes the top byte with a shift of 24, i = 3 the lowest with a shift of 0.
    for (int i = 0; i < 4; ++i) ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(f.width) >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(f.height) >> (24 - 8 * i));
    // Bit depth, colour type and the other three settings come from the file's own header, as all
    // frames share them; only the size differs.
    ihdr.insert(ihdr.end(), ihdrTail.begin(), ihdrTail.end());
    putChunk(png, "IHDR", ihdr.data(), ihdr.size());
    putChunk(png, "IDAT", data.data(), data.size());
    putChunk(png, "IEND", nullptr, 0);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
    image.format = PNG_FORMAT_RGBA;
    if (static_cast<int>(image.width) != f.width || static_cast<int>(image.height) != f.height) {
        png_image_free(&image);
        return false;
    }
    f.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means tightly packed rows, which the row copy in readApng counts on.
    const bool ok = png_image_finish_read(&image, nullptr, f.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace apngdetail

/// Reads `bytes` as an APNG.
inline ApngRead readApng(const std::vector<uint8_t>& bytes) {
    using namespace apngdetail;
    ApngRead r;
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSig, 8) != 0) {
        r.error = "no PNG signature";
        return r;
    }
    std::vector<uint8_t> ihdrTail;
    // One counter for fcTL and fdAT together; IDAT carries no number. Two frames with one data
    // chunk each run fcTL 0, IDAT, fcTL 1, fdAT 2.
    uint32_t expectedSequence = 0;
    // haveControl is true while an fcTL has opened a frame that closeFrame has not yet finished.
    bool haveControl = false, sawIdat = false, sawEnd = false;
    ApngFrameRead pending;
    std::vector<uint8_t> pendingData;
    std::vector<uint8_t> canvas;
    // Finishes the open frame, if there is one. With none open it succeeds without doing anything,
    // which is the case at the first fcTL.
    auto closeFrame = [&]() -> bool {
        if (!haveControl) return true;
        if (pendingData.empty()) {
            r.error = "a frame without data";
            return false;
        }
        if (!decodeFrame(ihdrTail, pendingData, pending)) {
            r.error = "frame " + std::to_string(r.frames.size()) + " does not decode";
            return false;
        }
        // Copied row by row because canvas rows are r.width pixels long and frame rows only
        // pending.width. Pixels are replaced, alpha included, not mixed.
        for (int y = 0; y < pending.height; ++y)
            std::memcpy(canvas.data() + (static_cast<std::size_t>(pending.y + y) * r.width + pending.x) * 4,
                        pending.rgba.data() + static_cast<std::size_t>(y) * pending.width * 4,
                        static_cast<std::size_t>(pending.width) * 4);
        // A copy, since the next frame goes on drawing over the same canvas.
        pending.canvas = canvas;
        r.frames.push_back(pending);
        haveControl = false;
        pendingData.clear();
        return true;
    };
    std::size_t at = 8;
    // 12 bytes is the smallest chunk: length, type and CRC with no data.
    while (at + 12 <= bytes.size() && !sawEnd) {
        const uint32_t length = be32(&bytes[at]);
        if (at + 12 + length > bytes.size()) {
            r.error = "a chunk runs past the end";
            return r;
        }
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        const uint8_t* data = &bytes[at + 8];
        const uLong crc = crc32(0L, &bytes[at + 4], length + 4);
        if (crc != be32(data + length)) {
            r.error = "bad CRC in " + type;
            return r;
        }
        if (type == "IHDR") {
            r.width = static_cast<int>(be32(data));
            r.height = static_cast<int>(be32(data + 4));
            ihdrTail.assign(data + 8, data + 13);
            canvas.assign(static_cast<std::size_t>(r.width) * r.height * 4, 0);
        } else if (type == "acTL") {
            r.framesDeclared = static_cast<int>(be32(data));
            r.plays = static_cast<int>(be32(data + 4));
        } else if (type == "fcTL") {
            // A frame's data may be split over several chunks, so its end shows only when the next
            // fcTL arrives.
            if (!closeFrame()) return r;
            if (be32(data) != expectedSequence++) {
                r.error = "fcTL out of sequence";
                return r;
            }
            pending = ApngFrameRead{};
            pending.width = static_cast<int>(be32(data + 4));
            pending.height = static_cast<int>(be32(data + 8));
            pending.x = static_cast<int>(be32(data + 12));
            pending.y = static_cast<int>(be32(data + 16));
            pending.delayNum = be16(data + 20);
            pending.delayDen = be16(data + 22);
            pending.dispose = data[24];
            pending.blend = data[25];
            if (pending.x + pending.width > r.width || pending.y + pending.height > r.height) {
                r.error = "a frame leaves the canvas";
                return r;
            }
            haveControl = true;
        } else if (type == "IDAT") {
            sawIdat = true;
            // An IDAT ahead of any fcTL is a still picture outside the animation: it counts as
            // seen, but its data belongs to no frame.
            if (haveControl) pendingData.insert(pendingData.end(), data, data + length);
        } else if (type == "fdAT") {
            if (be32(data) != expectedSequence++) {
                r.error = "fdAT out of sequence";
                return r;
            }
            // The first four bytes are the sequence number, not part of the compressed stream.
            pendingData.insert(pendingData.end(), data + 4, data + length);
        } else if (type == "IEND") {
            sawEnd = true;
        }
        // Chunks of other types get here too: their CRC is checked and their content passed over.
        at += 12 + length;
    }
    // No fcTL follows the last frame, so it is closed here.
    if (!closeFrame()) return r;
    if (!sawEnd) r.error = "no IEND";
    else if (!sawIdat) r.error = "no IDAT";
    else if (r.framesDeclared != static_cast<int>(r.frames.size()))
        r.error = "acTL declares " + std::to_string(r.framesDeclared) + " frames, the file holds " +
                  std::to_string(r.frames.size());
    return r;
}

}  // namespace testsupport
