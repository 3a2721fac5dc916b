// Picture decoding: every PNG colour type and depth becomes premultiplied pixels in the engine's
// pixel order (either), JPEG is opaque, the format is told by content, and damaged or foreign
// bytes fail with a reason, never a crash.
#include "engine/render/image_codec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "../services/test_support.h"
#include "engine/base/atomic_file.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

using Pixel = std::array<int, 4>;

/// The pixel's channels as R, G, B, A, read in the engine's pixel order.
Pixel pixelAt(const engine::Image& image, int x, int y) {
    // Four bytes per pixel. Green and alpha sit at bytes 1 and 3 in both orders; only red and blue
    // trade places, so only they go through the offsets.
    const uint8_t* p = image.row(y) + x * 4;
    return {p[engine::redOffset()], p[1], p[engine::blueOffset()], p[3]};
}

constexpr engine::PixelOrder kOrders[] = {engine::PixelOrder::Rgba, engine::PixelOrder::Bgra};

// Each call gives the caller its own vector, so tests may patch or cut the bytes freely.
std::vector<uint8_t> fixtureBytes(const std::string& name) {
    return servicetest::readBytes(servicetest::fixturePath("decode/" + name));
}

// One fixture and its expected result. `pixels` needs width * height entries, since the test
// indexes it as y * width + x without a bounds check.
struct PngCase {
    const char* file;
    int width, height;
    std::vector<Pixel> pixels;  // row by row, premultiplied
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a parameter
// instead of a dump of its bytes.
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.file; }

class PngDecodeTest : public testing::TestWithParam<PngCase> {};

// In both pixel orders: the bytes differ, the channels read through the order are the same.
TEST_P(PngDecodeTest, GivesPremultipliedPixelsInThePixelOrder) {
    const PngCase& c = GetParam();
    for (engine::PixelOrder order : kOrders) {
        // Set before the decode and kept until the end of this pass, because `pixelAt` must read
        // in the same order the decoder wrote.
        testsupport::ScopedPixelOrder scoped(order);
        std::string error;
        const auto image = engine::decodeImageFile(servicetest::fixturePath(std::string("decode/") + c.file), &error);
        ASSERT_TRUE(image) << c.file << ": " << error;
        ASSERT_EQ(image->width, c.width);
        ASSERT_EQ(image->height, c.height);
        // Rows are packed with no padding: a 9 x 9 picture takes exactly 324 bytes.
        ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(c.width * c.height * 4));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(pixelAt(*image, x, y), c.pixels[y * c.width + x])
                    << c.file << " (" << testsupport::orderName(order) << ") at " << x << "," << y;
    }
}

// Red encodes the column and green the row, in steps of 20 up to 160, so a pixel that an interlace
// pass puts in the wrong place shows a wrong colour. A side of 9 reaches one past Adam7's 8 x 8
// block, which leaves partial blocks at the right and bottom edges.
std::vector<Pixel> adam7Pixels() {
    std::vector<Pixel> out;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) out.push_back({x * 20, y * 20, 7, 255});
    return out;
}

// Expected colours are rounded to nearest, not cut off: in the last pixel of the first case, 50 *
// 64 / 255 is 12.55 and becomes 13, while 200 * 64 / 255 is 50.2 and becomes 50.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PngDecodeTest,
    testing::Values(
        // straight (0,255,0,128) -> (0,128,0,128); (200,100,50,64) -> (50,25,13,64)
        PngCase{"rgba_2x2.png", 2, 2, {{255, 0, 0, 255}, {0, 128, 0, 128}, {0, 0, 0, 0}, {50, 25, 13, 64}}},
        PngCase{"gray_trns_3x1.png", 3, 1, {{0, 0, 0, 0}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
        PngCase{"gray1_8x1.png", 8, 1,
                {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255},
                 {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
        PngCase{"palette_trns_3x1.png", 3, 1, {{255, 0, 0, 255}, {0, 128, 0, 128}, {0, 0, 255, 255}}},
        PngCase{"gray_alpha16_2x1.png", 2, 1, {{128, 128, 128, 255}, {64, 64, 64, 128}}},
        PngCase{"rgb16_1x1.png", 1, 1, {{0x12, 0xAB, 0xFF, 255}}},
        PngCase{"adam7_rgb_9x9.png", 9, 9, adam7Pixels()}),
    [](const testing::TestParamInfo<PngCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the extension
        // goes: "rgba_2x2.png" becomes "rgba_2x2". The part before the first dot must therefore
        // differ between cases.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(JpegDecodeTest, GivesAnOpaquePictureOfRoughlyTheColourInThePixelOrder) {
    for (engine::PixelOrder order : kOrders) {
        testsupport::ScopedPixelOrder scoped(order);
        std::string error;
        const auto image = engine::decodeImageFile(servicetest::fixturePath("decode/solid_16x8.jpg"), &error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->width, 16);
        ASSERT_EQ(image->height, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                const Pixel p = pixelAt(*image, x, y);
                // JPEG is lossy, so the colours get a tolerance of 4, while alpha must be exactly
                // 255. Red and blue lie 160 apart, so swapping them cannot pass as rounding.
                EXPECT_NEAR(p[0], 200, 4) << testsupport::orderName(order);
                EXPECT_NEAR(p[1], 40, 4) << testsupport::orderName(order);
                EXPECT_NEAR(p[2], 40, 4) << testsupport::orderName(order);
                EXPECT_EQ(p[3], 255);
            }
    }
}

TEST(ImageCodecTest, TellsTheFormatByContentNotByName) {
    servicetest::ScratchDirectory dir;
    // Each fixture is stored under the other format's extension. The widths, 2 for the PNG and 16
    // for the JPEG, then prove which picture came back.
    ASSERT_TRUE(engine::writeFileAtomically(dir.file("really_png.jpg"), fixtureBytes("rgba_2x2.png")));
    ASSERT_TRUE(engine::writeFileAtomically(dir.file("really_jpeg.png"), fixtureBytes("solid_16x8.jpg")));
    const auto png = engine::decodeImageFile(dir.file("really_png.jpg"));
    const auto jpeg = engine::decodeImageFile(dir.file("really_jpeg.png"));
    ASSERT_TRUE(png && jpeg);
    EXPECT_EQ(png->width, 2);
    EXPECT_EQ(jpeg->width, 16);
}

/// Every strict prefix of a good file is a truncated file; none may decode or crash.
void expectEveryPrefixFails(const std::string& fixture) {
    const auto whole = fixtureBytes(fixture);
    ASSERT_FALSE(whole.empty());
    // The whole file has to decode first; otherwise the failures below would say nothing about the
    // cutting.
    ASSERT_TRUE(engine::decodeImage(whole));
    // Starts at 0, so the empty file is included, and stops one byte short of the whole.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        EXPECT_FALSE(engine::decodeImage(cut, &error)) << fixture << " cut to " << n << " bytes";
        EXPECT_FALSE(error.empty()) << fixture << " cut to " << n << " bytes";
    }
}

TEST(ImageCodecTest, TruncatedPngsFail) {
    // One plain and one interlaced picture, so cuts also fall between and inside Adam7 passes.
    expectEveryPrefixFails("rgba_2x2.png");
    expectEveryPrefixFails("adam7_rgb_9x9.png");
}

TEST(ImageCodecTest, TruncatedJpegFails) { expectEveryPrefixFails("solid_16x8.jpg"); }

/// CRC-32 of PNG chunks, to build well-formed files with odd headers.
uint32_t crc32(const uint8_t* data, std::size_t size) {
    // The register starts as all ones and is inverted at the end, as PNG's checksum requires.
    // Taking two arguments keeps this function apart from zlib's own three-argument `crc32`.
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place and never grows the vector, so `at + 4` must not pass its end.
// For example, 100000 is written as 00 01 86 A0.
void putBigEndian(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

TEST(ImageCodecTest, DamagedAndForeignBytesFailWithAReason) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(300);
    for (auto& b : noise) b = static_cast<uint8_t>(random());

    auto withPrefix = [&](std::vector<uint8_t> prefix) {
        prefix.insert(prefix.end(), noise.begin(), noise.end());
        return prefix;
    };
    // XOR with a nonzero value always changes the byte, whatever it held. The argument is a copy,
    // so the caller's bytes stay whole.
    auto flipped = [](std::vector<uint8_t> bytes, std::size_t at) {
        bytes[at] ^= 0x5A;
        return bytes;
    };
    auto png = fixtureBytes("rgba_2x2.png");
    // IHDR data starts at byte 16 (8 magic + 4 length + 4 type); its CRC follows the 13 data bytes.
    auto huge = png;
    // Width is at 16 and height at 20. The checksum comes last because it covers them: 17 bytes
    // from offset 12, the 4 of the type and the 13 of data. With it correct, the size claim is the
    // only thing wrong with the header.
    putBigEndian(huge, 16, 100000);
    putBigEndian(huge, 20, 100000);
    putBigEndian(huge, 29, crc32(huge.data() + 12, 17));

    // The flipped PNGs keep their old checksums, unlike `huge`. Byte 18 is the third byte of the
    // width, so a width of 2 turns into 0x5A02, or 23042. Byte 3 of the JPEG is the code of the
    // first marker after the start of the image.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"noise", noise},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png magic then noise", withPrefix({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})},
        {"jpeg magic then noise", withPrefix({0xFF, 0xD8, 0xFF, 0xE0})},
        {"png with a damaged pixel chunk", flipped(png, png.size() - 20)},
        {"png with a damaged header", flipped(png, 18)},
        {"png claiming 100000 x 100000", huge},
        {"jpeg with a damaged header", flipped(fixtureBytes("solid_16x8.jpg"), 3)},
    };
    for (const auto& [what, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(engine::decodeImage(bytes, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

/// A PNG fixture whose header is patched to `width` x `height` (with a correct checksum).
std::vector<uint8_t> pngClaiming(const char* fixture, uint32_t width, uint32_t height) {
    // The pixel data stays that of the small fixture, so the header promises more than the file
    // holds whenever the claimed size is larger.
    auto png = fixtureBytes(fixture);
    putBigEndian(png, 16, width);
    putBigEndian(png, 20, height);
    putBigEndian(png, 29, crc32(png.data() + 12, 17));
    return png;
}

/// The JPEG fixture with its frame header patched to `width` x `height`.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height) {
    auto jpeg = fixtureBytes("solid_16x8.jpg");
    const uint8_t sof0[2] = {0xFF, 0xC0};
    // Relies on the first FF C0 in the fixture being its baseline frame header. After those two
    // bytes come a 2-byte length and a 1-byte precision, so height starts at +5 and width at +7,
    // height first. JPEG has no header checksum to renew.
    const auto at = std::search(jpeg.begin(), jpeg.end(), sof0, sof0 + 2) - jpeg.begin();
    jpeg[at + 5] = static_cast<uint8_t>(height >> 8);
    jpeg[at + 6] = static_cast<uint8_t>(height);
    jpeg[at + 7] = static_cast<uint8_t>(width >> 8);
    jpeg[at + 8] = static_cast<uint8_t>(width);
    return jpeg;
}

// Appends length, type, data and checksum; `type` must have four characters. With empty data, as
// for IEND, the chunk is 12 bytes long.
void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    const std::size_t start = png.size();
    png.resize(start + 8 + data.size() + 4);
    putBigEndian(png, start, static_cast<uint32_t>(data.size()));
    std::memcpy(png.data() + start + 4, type, 4);
    std::copy(data.begin(), data.end(), png.begin() + static_cast<std::ptrdiff_t>(start + 8));
    // Computed after the type and data are in place. The checksum covers both but not the length
    // field, hence the start at +4.
    putBigEndian(png, start + 8 + data.size(), crc32(png.data() + start + 4, 4 + data.size()));
}

/// A well-formed black 1-bit grey PNG: the most a deflate stream can pack into few bytes.
std::vector<uint8_t> blackPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header(13, 0);
    header[8] = 1;  // bit depth; colour type 0 (grey), no interlace
    putBigEndian(header, 0, width);
    putBigEndian(header, 4, height);
    appendChunk(png, "IHDR", header);
    // Each row is a filter byte of 0 plus its bits rounded up to whole bytes. A width of 2048
    // gives 1 + 256 = 257 bytes a row; zero bits are black.
    const std::vector<uint8_t> rows(static_cast<std::size_t>(height) * (1 + (width + 7) / 8), 0);
    // `compressBound` gives the worst-case size. `compress2` then replaces it with the size really
    // used, to which the buffer is cut, so no stray bytes end up in the chunk.
    uLongf packedSize = compressBound(rows.size());
    std::vector<uint8_t> packed(packedSize);
    EXPECT_EQ(compress2(packed.data(), &packedSize, rows.data(), rows.size(), 9), Z_OK);
    packed.resize(packedSize);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

TEST(ImageCodecTest, PicturesLargerThanTheGameUsesOrTheFileHoldsAreRefusedUnread) {
    const std::string side = std::to_string(engine::kMaxPictureSide);
    // `over` is the first side that is refused; `cap` is the largest one still allowed, so it gets
    // past the size limit and fails on the file's length instead.
    const auto over = static_cast<uint32_t>(engine::kMaxPictureSide + 1);
    const auto cap = static_cast<uint32_t>(engine::kMaxPictureSide);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    // The two oversized `blackPng` files are complete and valid, so nothing but their size can be
    // the reason. The other cases have patched headers over small fixtures.
    const std::vector<Case> cases = {
        {"png header of 16384 x 16384", pngClaiming("rgba_2x2.png", 16384, 16384),
         "bad PNG: unsupported size 16384 x 16384 (at most " + side + " a side)"},
        {"valid png one pixel too wide", blackPng(over, 1),
         "bad PNG: unsupported size " + std::to_string(over) + " x 1 (at most " + side + " a side)"},
        {"valid png one pixel too tall", blackPng(1, over), "bad PNG: unsupported size 1 x " + std::to_string(over)},
        {"png header of the largest size", pngClaiming("rgba_2x2.png", cap, cap),
         "bad PNG: the file is too short for a " + side + " x " + side + " picture"},
        {"png header of 3000 x 3000", pngClaiming("rgba_2x2.png", 3000, 3000),
         "bad PNG: the file is too short for a 3000 x 3000 picture"},
        {"jpeg header of 16384 x 16384", jpegClaiming(16384, 16384),
         "bad JPEG: unsupported size 16384 x 16384 (at most " + side + " a side)"},
        {"jpeg header of the largest size", jpegClaiming(static_cast<uint16_t>(cap), static_cast<uint16_t>(cap)),
         "bad JPEG: the file is too short for a " + side + " x " + side + " picture"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::decodeImage(c.bytes, &error)) << c.what;
        // Only the start of the message is compared, so a case may give a shortened reason, as the
        // "too tall" one does.
        EXPECT_EQ(error.substr(0, c.reason.size()), c.reason) << c.what;
    }
}

TEST(ImageCodecTest, APicturesSizeIsReadFromItsHeaderAlone) {
    servicetest::ScratchDirectory dir;
    const std::vector<uint8_t> png = fixtureBytes("rgba_2x2.png");
    const std::vector<uint8_t> jpeg = fixtureBytes("solid_16x8.jpg");
    // The length is capped at the size of the data, so 64 or 4096 may be asked of a smaller
    // fixture.
    auto asText = [](const std::vector<uint8_t>& bytes, std::size_t length) {
        return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<engine::PictureSize> size;
    };
    // A PNG's height ends at byte 24: 8 magic, 4 length, 4 type, 4 width and 4 height. A cut at 23
    // loses its last byte, so no size can be told.
    const std::vector<Case> cases = {
        {"png", asText(png, png.size()), engine::PictureSize{2, 2}},
        // Only the header is read: a file cut after it still tells its size.
        {"png cut after its header", asText(png, 24), engine::PictureSize{2, 2}},
        {"png cut inside its header", asText(png, 23), std::nullopt},
        {"png header of 3000 x 5000", asText(pngClaiming("rgba_2x2.png", 3000, 5000), 64), engine::PictureSize{3000, 5000}},
        {"png header past the largest side", asText(pngClaiming("rgba_2x2.png", 16384, 2), 64), std::nullopt},
        {"png header of no pixels", asText(pngClaiming("rgba_2x2.png", 0, 2), 64), std::nullopt},
        {"jpeg", asText(jpeg, jpeg.size()), engine::PictureSize{16, 8}},
        {"jpeg header past the largest side", asText(jpegClaiming(16384, 16), 4096), std::nullopt},
        {"not a picture", "GIF89a and so on", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("picture");
        servicetest::writeFile(path, c.bytes);
        std::string error;
        const std::optional<engine::PictureSize> size = engine::readPictureSize(path, &error);
        EXPECT_EQ(size, c.size);
        // A reason must be given exactly when no size is: an error beside a good size fails here
        // too.
        EXPECT_EQ(error.empty(), c.size.has_value()) << error;
    }
    EXPECT_FALSE(engine::readPictureSize(dir.file("missing.png")));
}

TEST(ImageCodecTest, AsTightlyPackedAPngAsDeflateAllowsStillDecodes) {
    // The rows take 2048 * 257 = 526336 bytes, over 500 times the packed file. This guards the
    // "file is too short" check from the other side: it must not refuse honest files near
    // deflate's limit of roughly 1000 to 1.
    const auto png = blackPng(2048, 2048);
    ASSERT_LT(png.size(), 1000u);  // some 512 KB of rows in a few hundred bytes
    std::string error;
    const auto image = engine::decodeImage(png, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2048);
    EXPECT_EQ(image->height, 2048);
    // The last pixel of the last row, so the data must have been unpacked to its end.
    EXPECT_EQ(pixelAt(*image, 2047, 2047), (Pixel{0, 0, 0, 255}));
}

/// A well-formed 8-bit RGBA PNG of `width` x `height` whose rows are `rows` (filter bytes included).
std::vector<uint8_t> rgbaPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rows) {
    // `rows` is not checked against the width and height, which lets a test build a file whose
    // checksums are right but whose pixel data does not fit.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header(13, 0);
    header[8] = 8;  // bit depth
    header[9] = 6;  // colour type: RGBA
    putBigEndian(header, 0, width);
    putBigEndian(header, 4, height);
    appendChunk(png, "IHDR", header);
    uLongf packedSize = compressBound(rows.size());
    std::vector<uint8_t> packed(packedSize);
    EXPECT_EQ(compress2(packed.data(), &packedSize, rows.data(), rows.size(), 9), Z_OK);
    packed.resize(packedSize);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

TEST(ImageCodecTest, PixelDataThatDoesNotFitTheHeaderFails) {
    // 16 x 16 opaque grey rows, each with filter byte 0.
    std::vector<uint8_t> rows;
    // A row is 1 + 16 * 4 = 65 bytes, 1040 in all.
    for (int y = 0; y < 16; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 16; ++x) rows.insert(rows.end(), {90, 90, 90, 255});
    }
    ASSERT_TRUE(engine::decodeImage(rgbaPng(16, 16, rows)));
    // The same pixels under headers patched (checksums and all) to other sizes: a strip made of
    // the first rows with data left over, rows cut short, or too few rows.
    const std::vector<std::pair<uint32_t, uint32_t>> sizes = {{64, 1}, {16, 8}, {32, 4}, {8, 16}, {16, 17}};
    for (const auto& [w, h] : sizes) {
        std::string error;
        EXPECT_FALSE(engine::decodeImage(rgbaPng(w, h, rows), &error)) << w << " x " << h;
        // `rfind` with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("bad PNG: ", 0), 0u) << w << " x " << h << ": " << error;
    }
}

TEST(ImageCodecTest, UnreadableFilesFailWithAReason) {
    servicetest::ScratchDirectory dir;
    std::string error;
    EXPECT_FALSE(engine::decodeImageFile(dir.file("missing.png"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // A directory exists but is no picture file, so it must fail as well.
    EXPECT_FALSE(engine::decodeImageFile(dir.path(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(PremultiplyAlphaTest, MatchesTheRoundedProductForEveryValue) {
    // All 256 x 256 (colour, alpha) pairs, spread over the three colour channels.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> expected;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            // The three channels hold different values for almost every colour, so a mix-up
            // between them shows.
            const uint8_t straight[4] = {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)};
            pixels.insert(pixels.end(), straight, straight + 4);
            // Adding 127 before the division rounds to nearest: for colour 50 and alpha 64, (3200
            // + 127) / 255 gives 13, where plain division would give 12.
            for (int k = 0; k < 3; ++k) expected.push_back(uint8_t((straight[k] * a + 127) / 255));
            expected.push_back(uint8_t(a));
        }
    // The count is in pixels, not bytes: 65536 here.
    engine::premultiplyAlpha(pixels.data(), pixels.size() / 4);
    EXPECT_EQ(pixels, expected);
}

TEST(PremultiplyAlphaTest, HandlesCountsThatAreNotWholeBlocks) {
    // Counts 0 to 9 include nothing at all, and sizes just below, at and just above 4 and 8.
    for (std::size_t count = 0; count <= 9; ++count) {
        std::vector<uint8_t> pixels(count * 4 + 4, 200);  // one guard pixel after the range
        // The guard pixel gets alpha 100 too. Were it multiplied, its 200 would become (20000 +
        // 127) / 255 = 78 and the last check would notice; with alpha 255 it would stay unchanged.
        for (std::size_t i = 0; i < count + 1; ++i) pixels[i * 4 + 3] = 100;
        engine::premultiplyAlpha(pixels.data(), count);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(pixels[i * 4], (200 * 100 + 127) / 255) << count;
        EXPECT_EQ(pixels[count * 4], 200) << "guard touched at count " << count;
    }
}

}  // namespace
