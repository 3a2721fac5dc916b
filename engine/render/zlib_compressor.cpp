// One-call zlib compression for the snapshot encoder, with per-thread compressor state (the
// encoder runs on the picture saver's worker and, in tests, on the calling thread).
#include "engine/render/zlib_compressor.h"

#include <libdeflate.h>

#include <memory>

#if GLOW_HAVE_ISAL
#include <isa-l/igzip_lib.h>

#include <algorithm>
#endif

namespace engine {

namespace {
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

std::size_t compressWithLibdeflate(int level, const uint8_t* data, std::size_t length, std::vector<uint8_t>& out) {
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressors[13];
    auto& compressor = compressors[level];
    if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
    if (!compressor) return 0;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), length);
    if (out.size() < bound) out.resize(bound);
    return libdeflate_zlib_compress(compressor.get(), data, length, out.data(), out.size());
}

/// libdeflate's level for small output: near its best, some ten times slower than level 1, which
/// a quarter-size frame on a worker can afford.
constexpr int kSmallLevel = 9;
}  // namespace

std::size_t compressZlibSmall(const uint8_t* data, std::size_t length, std::vector<uint8_t>& out) {
    return compressWithLibdeflate(kSmallLevel, data, length, out);
}

#if GLOW_HAVE_ISAL

uint8_t preferredRowFilter() { return 2; }

std::size_t compressZlib(const uint8_t* data, std::size_t length, std::vector<uint8_t>& out) {
    // igzip's level 1 hash tables (some 100 KB), kept per thread.
    thread_local std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    // igzip's inputs are 32-bit: a window-sized frame is well inside that.
    if (length > 0x7fffffffu) return 0;
    // Room for stored blocks (5 bytes per 64 KB block) with a wide margin: igzip falls back to
    // stored blocks for data it cannot pack, so the stream always ends inside this.
    const std::size_t bound = length + length / 8 + (64u << 10);
    if (out.size() < bound) out.resize(bound);
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 1;
    stream.level_buf = levelBuffer.data();
    stream.level_buf_size = static_cast<uint32_t>(levelBuffer.size());
    stream.gzip_flag = IGZIP_ZLIB;
    stream.flush = NO_FLUSH;
    stream.end_of_stream = 1;
    stream.next_in = const_cast<uint8_t*>(data);  // read only
    stream.avail_in = static_cast<uint32_t>(length);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uint32_t>(std::min<std::size_t>(out.size(), 0xffffffffu));
    if (isal_deflate(&stream) != COMP_OK || stream.internal_state.state != ZSTATE_END) return 0;
    return stream.total_out;
}

#else

uint8_t preferredRowFilter() { return 0; }

std::size_t compressZlib(const uint8_t* data, std::size_t length, std::vector<uint8_t>& out) {
    return compressWithLibdeflate(1, data, length, out);
}

#endif

}  // namespace engine
