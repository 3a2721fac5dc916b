// The executable's parts, tested in process: options, the script parser, the JSON writer, window
// fitting, the desktop host's snapshot copy and banners, and the SDL2_mixer audio engine's music
// state machine (on SDL's dummy sound driver).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/runtime/scene_controller.h"
#include "engine/services/services.h"
#include "platform/common/app_options.h"
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/overlay_painter.h"
#include "platform/desktop/pictures_folder.h"
#include "platform/desktop/sdl_audio_engine.h"
#include "platform/desktop/window_fit.h"
#include "platform/headless/json_value.h"
#include "platform/headless/script.h"
#include "tests/e2e/game_process.h"

namespace {

// Fixture for the tests that go through process-wide engine state. The scene controller and the
// services are reset before each test, not after it, so a test starts from the same state
// whichever ran earlier, but what it sets stays until the next fixture test begins. Tests that
// need no such state use plain TEST with a suite name of their own.
class PlatformPartsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::SceneController::instance().reset();
        engine::resetServicesForTesting();
    }
};

// --- Options --------------------------------------------------------------------------------

TEST(AppOptionsTest, defaultsAreTheIpadAndTheBuildAssets) {
    // The second argument is the asset folder to fall back on when the arguments name none.
    const auto parsed = platform::parseAppOptions({}, "/built/assets");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.deviceName, "ipad");
    EXPECT_EQ(parsed.options.width, 768);
    EXPECT_EQ(parsed.options.height, 1024);
    EXPECT_EQ(parsed.options.assetsDir, "/built/assets");
    EXPECT_TRUE(parsed.options.dataDir.empty());
    EXPECT_FALSE(parsed.options.headless);
}

TEST(AppOptionsTest, everyDeviceHasItsSizeAndWindowOverridesIt) {
    // Looping over the profile table itself means that a device added there is checked without a
    // change here.
    for (const auto& d : platform::kDeviceProfiles) {
        const auto parsed = platform::parseAppOptions({"--device", d.name}, "a");
        ASSERT_TRUE(parsed.ok()) << d.name;
        EXPECT_EQ(parsed.options.width, d.width) << d.name;
        EXPECT_EQ(parsed.options.height, d.height) << d.name;
    }
    const auto window = platform::parseAppOptions({"--window", "800x1200"}, "a");
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(window.options.width, 800);
    EXPECT_EQ(window.options.height, 1200);
    // An explicit window size leaves no device name behind, so an empty name marks a free-form
    // window.
    EXPECT_TRUE(window.options.deviceName.empty());
}

TEST(AppOptionsTest, scriptImpliesHeadlessAndFoldersAreKept) {
    // No --headless is passed, so the flag checked below can come only from --script. The fallback
    // folder "default" must lose to "/as".
    const auto parsed =
        platform::parseAppOptions({"--script", "s.txt", "--assets", "/as", "--data-dir", "/dd"}, "default");
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.scriptPath, "s.txt");
    EXPECT_EQ(parsed.options.assetsDir, "/as");
    EXPECT_EQ(parsed.options.dataDir, "/dd");
}

TEST(AppOptionsTest, windowSizesMustBeWholePositiveNumbers) {
    // Each entry breaks one rule: a missing side, text after the second number, a sign, a zero, a
    // fraction, a space, or a side that is too large.
    for (const char* bad : {"", "x", "10x", "x10", "10x10x", "-5x10", "10x0", "1.5x10", "10 x10", "9000x10"}) {
        EXPECT_FALSE(platform::parseWindowSize(bad)) << bad;
    }
    // Both ends of the accepted range in one size: 1 is the smallest side, and 8192 passes while
    // 9000 above does not.
    EXPECT_EQ(platform::parseWindowSize("1x8192"), (std::pair{1, 8192}));
}

// --- Script parser --------------------------------------------------------------------------

TEST(ScriptParserTest, readsEveryCommandWithItsArguments) {
    std::string error;
    // One command per line, with a trailing comment on the second to show that it is cut off
    // before the arguments are read.
    const auto script = platform::parseScript(
        "down 1 2\nmove 3.5 4 7   # finger 7\nup 5 6 7\ntap 10 20\ndrag 0 0 100 50 0.5\nwait 0.51\n"
        "frames 3\ndump out/my dump.json\nshot a.png\nbackground\nforeground\n",
        "t.script", error);
    ASSERT_TRUE(script) << error;
    using Kind = platform::ScriptCommand::Kind;
    const auto& c = script->commands;
    // This has to be an ASSERT: the checks below index up to c[9] and would read past the end of a
    // shorter list.
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0].kind, Kind::Down);
    // "down 1 2" names no finger, and a touch without one gets id 0.
    EXPECT_EQ(c[0].touchId, 0);
    EXPECT_EQ(c[1].kind, Kind::Move);
    EXPECT_FLOAT_EQ(c[1].x1, 3.5f);
    EXPECT_EQ(c[1].touchId, 7);
    EXPECT_EQ(c[1].line, 2);
    EXPECT_EQ(c[4].kind, Kind::Drag);
    // Durations are given in seconds and stored as frames at 60 per second: 0.5 * 60 = 30.
    EXPECT_EQ(c[4].frames, 30);
    EXPECT_FLOAT_EQ(c[4].x2, 100.0f);
    // 0.51 * 60 is 30.6, so this value tells rounding (31) from truncation (30).
    EXPECT_EQ(c[5].frames, 31);  // round(0.51 * 60)
    EXPECT_EQ(c[6].frames, 3);
    // The path runs to the end of the line rather than to the next space, so file names may
    // contain spaces.
    EXPECT_EQ(c[7].path, "out/my dump.json");
    EXPECT_EQ(c[9].kind, Kind::Background);
}

TEST(ScriptParserTest, blankLinesCommentsAndCarriageReturnsAreSkipped) {
    std::string error;
    const auto script = platform::parseScript("# header\r\n\r\n   \n\tframes 1\r\n# end", "t", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 1u);
    EXPECT_EQ(script->commands[0].line, 4);
}

// --- JSON -----------------------------------------------------------------------------------

TEST(JsonValueTest, numbersAreShortestRoundTrip) {
    EXPECT_EQ(platform::formatJsonNumber(0.1f), "0.1");
    EXPECT_EQ(platform::formatJsonNumber(1.0f / 3.0f), "0.33333334");
    // As a double this value is 0.10000000149011612. The writer has to notice that it fits a float
    // exactly and use the float's shorter digits.
    EXPECT_EQ(platform::formatJsonNumber(static_cast<double>(0.1f)), "0.1");  // a widened float
    EXPECT_EQ(platform::formatJsonNumber(0.1), "0.1");
    const double third = 1.0 / 3.0;
    // Exact equality is intended: one third as a double does not fit a float, so enough digits
    // must be written to read back the very same double.
    EXPECT_EQ(std::stod(platform::formatJsonNumber(third)), third);
    EXPECT_EQ(platform::formatJsonNumber(768.0f), "768");
    // JSON has no notation for NaN or infinity; null keeps the document parseable.
    EXPECT_EQ(platform::formatJsonNumber(std::nanf("")), "null");
    EXPECT_EQ(platform::formatJsonNumber(INFINITY), "null");
}

TEST(JsonValueTest, stringsAreEscapedAndStayValidUtf8) {
    EXPECT_EQ(platform::quoteJsonString("a\"b\\c\n\t\x01"), "\"a\\\"b\\\\c\\n\\t\\u0001\"");
    EXPECT_EQ(platform::quoteJsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
    // 0xff cannot occur in UTF-8, and the 0xc3 in the next check is a lead byte whose continuation
    // is missing. Each is replaced by U+FFFD, so one bad byte cannot make the whole document
    // invalid.
    EXPECT_EQ(platform::quoteJsonString("bad\xff"), "\"bad\\ufffd\"");
    EXPECT_EQ(platform::quoteJsonString("cut\xc3"), "\"cut\\ufffd\"");
}

TEST(JsonValueTest, documentsParseBackWithTheirValuesAndKeyOrder) {
    platform::JsonValue doc = platform::JsonValue::object();
    // "z" goes in before "a" on purpose: a writer that sorted its keys would fail the first check
    // after parsing.
    doc.set("z", 1);
    doc.set("a", platform::JsonValue::Array{1.5f, true, nullptr, "s"});
    platform::JsonValue inner = platform::JsonValue::object();
    inner.set("k", std::string("v\"q"));
    doc.set("inner", std::move(inner));
    platform::JsonValue longList = platform::JsonValue::array();
    for (int i = 0; i < 40; ++i) longList.push("line number " + std::to_string(i));
    doc.set("log", std::move(longList));
    doc.set("empty", platform::JsonValue::array());

    const std::string text = doc.toText();
    // The ordered variant is needed here, as plain nlohmann::json sorts its keys and would hide
    // the order in the text.
    const auto parsed = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(parsed.begin().key(), "z");
    EXPECT_EQ(parsed["a"], nlohmann::ordered_json::parse(R"([1.5, true, null, "s"])"));
    EXPECT_EQ(parsed["inner"]["k"], "v\"q");
    // The long list is checked through the parser alone, which leaves its line breaks free to
    // change.
    EXPECT_EQ(parsed["log"].size(), 40u);
    EXPECT_EQ(parsed["log"][39], "line number 39");
    EXPECT_TRUE(parsed["empty"].empty());
    EXPECT_NE(text.find("[1.5, true, null, \"s\"]"), std::string::npos);  // short lists on one line
}

// --- Window fitting -------------------------------------------------------------------------

TEST(WindowFitTest, scalesDownOnlyWhenTheDeviceDoesNotFit) {
    struct Case {
        platform::WindowSize device, screen, expected;
    };
    // The third size is the expected window. Some room is kept free on the screen, 48 rows and 16
    // columns, and one scale serves both sides so that the shape is kept. For 1136x640 on 1024x768
    // the width decides: 1024 - 16 = 1008, and 640 * 1008 / 1136 = 567.9, rounded to 568. For
    // 1536x2048 on 1280x1200 the height decides: 1200 - 48 = 1152, and 1536 * 1152 / 2048 = 864.
    const Case cases[] = {
        {{768, 1024}, {1920, 1000}, {714, 952}},    // 1000 - 48 = 952 rows of room
        {{768, 1024}, {1280, 1200}, {768, 1024}},   // fits: unchanged
        {{640, 1136}, {0, 0}, {640, 1136}},         // screen unknown
        {{1136, 640}, {1024, 768}, {1008, 568}},    // width-bound
        {{1536, 2048}, {1280, 1200}, {864, 1152}},  // height-bound
    };
    for (const Case& c : cases) {
        const auto got = platform::fitWindowToScreen(c.device, c.screen);
        EXPECT_EQ(got.width, c.expected.width) << c.device.width << "x" << c.device.height;
        EXPECT_EQ(got.height, c.expected.height) << c.device.width << "x" << c.device.height;
    }
}

// --- Desktop host ---------------------------------------------------------------------------

TEST_F(PlatformPartsTest, takeCameraCopiesTheSnapshotIntoThePicturesFolder) {
    const std::string folder = e2e::freshTestFolder();
    engine::setWritableDirectory(folder + "/data");
    ASSERT_TRUE(engine::writeFileAtomically(engine::writableDirectory() + "/IMAGE.png", std::string("png bytes")));
    // Points the host at a folder inside the test's own, so that no copy lands in the user's
    // pictures. The variable belongs to the whole process; it is removed again before the next
    // ASSERT, which could otherwise leave the test early with it still set.
    setenv("XDG_PICTURES_DIR", (folder + "/pictures").c_str(), 1);

    platform::DesktopHost host(false);
    host.handle("TakeCamera");
    host.handle("TakeCamera");  // a second copy in the same second keeps the first
    unsetenv("XDG_PICTURES_DIR");

    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/pictures")) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 2u);
    for (const auto& copy : copies) {
        std::string bytes;
        ASSERT_TRUE(engine::readWholeFile(copy.string(), bytes));
        EXPECT_EQ(bytes, "png bytes");
        // rfind with position 0 looks at the start of the name only, which makes it a "starts
        // with" test.
        EXPECT_EQ(copy.filename().string().rfind("GlowParlour-", 0), 0u) << copy;
        EXPECT_EQ(copy.extension(), ".png");
    }
}

TEST_F(PlatformPartsTest, takeCameraWithoutASnapshotLogsAndStoresNothing) {
    const std::string folder = e2e::freshTestFolder();
    engine::setWritableDirectory(folder + "/data");
    engine::LogCapture capture;
    std::string error;
    // The failure is checked at two levels: the copy function returns false with the reason in
    // error, while the host's handle has no result to look at and is judged by its log line.
    EXPECT_FALSE(platform::storeSnapshotCopy(folder + "/data/IMAGE.png", folder + "/pictures", 0, error));
    EXPECT_NE(error.find("no snapshot"), std::string::npos);
    setenv("XDG_PICTURES_DIR", (folder + "/pictures").c_str(), 1);
    platform::DesktopHost(false).handle("TakeCamera");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(capture.count("snapshot not stored"), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder + "/pictures/" + platform::snapshotCopyName(std::time(nullptr))));
}

TEST(DesktopHostTest, bannersFollowTheRequestsAndAdvertsAreTakenOnce) {
    platform::DesktopHost host(false);
    EXPECT_EQ(host.banner(), platform::DesktopHost::Banner::None);
    host.handle("BannerShow_Footer");
    EXPECT_EQ(host.banner(), platform::DesktopHost::Banner::Footer);
    // A header request replaces the footer directly, with no BannerHide in between.
    host.handle("BannerShow_Header");
    EXPECT_EQ(host.banner(), platform::DesktopHost::Banner::Header);
    host.handle("BannerHide");
    EXPECT_EQ(host.banner(), platform::DesktopHost::Banner::None);
    EXPECT_FALSE(host.takeAdvertRequest());
    host.handle("IntertialCall_Video");
    // Taking the request also clears it, so one video call leads to one advert even if the caller
    // polls on each frame.
    EXPECT_TRUE(host.takeAdvertRequest());
    EXPECT_FALSE(host.takeAdvertRequest());
}

TEST(DesktopHostTest, shareButtonsHaveFixedAddressesAndOpenNothingWhenOff) {
    for (const char* op : {"PostOnFaceBook", "PostOnTwitter", "MoreGame"}) {
        EXPECT_EQ(platform::DesktopHost::shareTarget(op).rfind("https://", 0), 0u) << op;
    }
    EXPECT_EQ(platform::DesktopHost::shareTarget("PostOnEmail").rfind("mailto:", 0), 0u);
    // An operation that is not a share button yields an empty address.
    EXPECT_TRUE(platform::DesktopHost::shareTarget("TakeCamera").empty());
    engine::LogCapture capture;
    // A host built with false logs the request instead of opening a mail program on the machine
    // that runs the tests.
    platform::DesktopHost(false).handle("PostOnEmail");
    EXPECT_EQ(capture.count("opening is off"), 1u);
}

// --- Overlays -------------------------------------------------------------------------------

const uint8_t* pixelAt(const engine::Image& image, int x, int y) { return image.row(y) + x * 4; }

TEST(OverlayPainterTest, messageBoxDimsTheFrameAndItsOkButtonSitsInsideTheBox) {
    engine::Image frame(768, 1024);
    // Every byte becomes 200, then each fourth byte, the alpha, becomes 255: an opaque light grey
    // that leaves room to see dimming.
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = 200;
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    const auto overlay = platform::paintMessageBox(768, 1024, "Image Saved SUccessfully",
                                                   "Image Saved In SD Card, with enough words to need a second line");
    overlay.picture.compositeOnto(frame);

    const auto& box = overlay.box;
    const auto& ok = overlay.okButton;
    EXPECT_GT(ok.width, 0);
    EXPECT_GE(ok.x, box.x);
    EXPECT_GE(ok.y, box.y);
    EXPECT_LE(ok.x + ok.width, box.x + box.width);
    EXPECT_LE(ok.y + ok.height, box.y + box.height);
    // Outside the box the frame is dimmed but still there; the box is light; the button is pink.
    const uint8_t* outside = pixelAt(frame, 5, 5);
    // The two limits together mean darker than the original 200, yet not close to black.
    EXPECT_LT(outside[0], 200);
    EXPECT_GT(outside[0], 60);
    EXPECT_EQ(outside[3], 255);
    EXPECT_GT(pixelAt(frame, box.x + 6, box.y + box.height / 2)[1], 230);
    const uint8_t* button = pixelAt(frame, ok.x + 4, ok.y + ok.height / 2);
    // Much red with little green tells the button from the light box, whose green is above 230.
    EXPECT_GT(button[0], 180);
    EXPECT_LT(button[1], 100);
}

TEST(OverlayPainterTest, bannerStripCoversTheTopOrTheBottomRowsOnly) {
    for (const bool top : {true, false}) {
        engine::Image frame(640, 1136);
        // Only alpha is set, so the colours stay 0 and blue found in a row must come from the
        // strip.
        for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
        platform::paintBanner(640, 1136, top).compositeOnto(frame);
        const int h = platform::bannerHeight(640, 1136);
        const int inside = top ? 3 : 1136 - 3;
        // The third row beyond the strip on either side. With h = 100 the top strip covers rows 0
        // to 99 and row 102 is read; the bottom one covers 1036 to 1135 and row 1033 is read.
        const int outside = top ? h + 2 : 1136 - h - 3;
        EXPECT_EQ(pixelAt(frame, 2, inside)[2], 48) << top;
        EXPECT_EQ(pixelAt(frame, 2, outside)[2], 0) << top;
    }
}

// --- SDL2_mixer audio -------------------------------------------------------------------------

/// A quarter-second mono 16-bit WAV of silence.
void writeSilentWav(const std::string& path) {
    // Integer division gives 5512 samples, and at two bytes each 11024 bytes of data.
    const uint32_t rate = 22050, samples = rate / 4, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write a number in the machine's own byte order; WAV fields are little-endian,
    // so this relies on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    // Length of the format fields that follow: PCM (1), one channel, sample rate, bytes per
    // second, bytes per sample frame, bits per sample. Changing the sample format means changing
    // these together.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    const std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

TEST_F(PlatformPartsTest, sdlMusicFollowsTheEngineStateMachine) {
    const std::string folder = e2e::freshTestFolder();
    writeSilentWav(folder + "/tune.wav");
    // Must be set before the audio engine opens, since SDL reads the variable when it starts its
    // sound driver. The driver name checked below shows that it took effect.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    auto audio = platform::SdlAudioEngine::open(folder);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->driverName(), "dummy");

    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("tune.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // Paused music counts as not playing, so this query alone cannot tell paused from stopped; the
    // resume that follows does.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->playBackgroundMusic("tune.wav", true);  // playing again starts it, not paused
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // stopped music stays stopped
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // Created here so that the counts below cover just the failed loads.
    engine::LogCapture capture;
    audio->playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(capture.count("cannot load music missing.mp3"), 1u);

    const unsigned loop = audio->playEffect("tune.wav", true, 1.0f, -0.5f, 0.5f);
    const unsigned once = audio->playEffect("tune.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(loop, 0u);
    // Effect ids start above 0 and grow, so a later sound is not confused with an earlier one; 0
    // is kept for a sound that could not be started.
    EXPECT_GT(once, loop);
    audio->stopEffect(loop);
    EXPECT_EQ(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(capture.count("cannot load effect missing.wav"), 1u);  // logged once, not per play
    audio->stopAllEffects();
    // The engine has to go before SDL_Quit, because its destructor still needs SDL to be running
    // when it gives back its audio resources.
    audio.reset();
    SDL_Quit();
}

}  // namespace
