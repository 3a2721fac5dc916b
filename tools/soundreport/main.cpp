// sound_report --assets DIR --lengths FILE [--wav SOUND OUT.wav]: measures the game's five sounds as players hear them and
// prints each figure beside its goal (PASS or MISS); exits 1 when any figure misses. The files are
// decoded by SDL_mixer, the desktop game's own decoder, and the loops are played through the game's
// own audio engine into SDL's disk audio driver, whose output file is then read back: that is
// where the seams, and the clipping of the spa's loudest moment, are checked. With --wav it only
// writes one sound, decoded so, as a WAV file.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "platform/desktop/sdl_audio_engine.h"
#include "tools/soundreport/sound_measures.h"

namespace fs = std::filesystem;
using soundreport::Samples;

namespace {

constexpr int kMixerRate = 44100;  // the desktop mixer's rate (SdlAudioEngine opens it so)
constexpr const char* kMusic = "Glow_Parlour.mp3";
constexpr const char* kClick = "sound 4.mp3";
constexpr const char* kWater = "Water_1.mp3";
constexpr const char* kSteamer = "HairDryer.mp3";
constexpr const char* kBrush = "Mask.mp3";

struct Row {
    std::string file, measure, goal, measured;
    bool pass;
};
std::vector<Row> rows;

std::string format(const char* f, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, f, v);
    return buffer;
}

void row(const std::string& file, const std::string& measure, const std::string& goal, const std::string& measured,
         bool pass) {
    rows.push_back({file, measure, goal, measured, pass});
}

/// The synthesised lengths, as make_sounds.py wrote them: "file<TAB>samples<TAB>rate".
std::map<std::string, long> readLengths(const std::string& path) {
    std::map<std::string, long> lengths;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, samples;
        if (std::getline(fields, name, '\t') && std::getline(fields, samples, '\t')) lengths[name] = std::stol(samples);
    }
    return lengths;
}

/// The file decoded by SDL_mixer into the open mixer's format (16-bit stereo): its left channel.
Samples decode(const std::string& path) {
    Samples out;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        std::fprintf(stderr, "sound_report: cannot decode %s: %s\n", path.c_str(), Mix_GetError());
        return out;
    }
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    const std::size_t frames = chunk->alen / 4;
    out.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) out[i] = pcm[2 * i] / 32768.0f;
    Mix_FreeChunk(chunk);
    return out;
}

bool writeWav(const std::string& path, const Samples& s, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(s.size() * 2);
    out.write("RIFF", 4);
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(uint32_t(rate));
    put32(uint32_t(rate * 2));
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    for (float v : s) put16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    return bool(out) && !s.empty();
}

/// What the mixer plays: the disk driver writes raw 16-bit stereo frames to its file.
struct Capture {
    Samples left;
    long fullScale = 0;  // samples (either channel) at the 16-bit limits
};

Capture readCapture(const std::string& path) {
    Capture capture;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data());
    const std::size_t frames = bytes.size() / 4;
    capture.left.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        capture.left[i] = pcm[2 * i] / 32768.0f;
        for (int c = 0; c < 2; ++c) {
            const int16_t v = pcm[2 * i + c];
            if (v == 32767 || v == -32768) ++capture.fullScale;
        }
    }
    return capture;
}

/// Opens the game's audio engine on the disk driver, lets `play` start sounds, and returns what
/// the mixer wrote once `seconds` of output (after the first sound) are on disk.
template <typename Play>
Capture playThroughMixer(const std::string& assets, const std::string& outFile, double seconds, Play play) {
    fs::remove(outFile);
    auto engine = platform::SdlAudioEngine::open(assets);
    if (!engine || engine->driverName() != "disk") {
        std::fprintf(stderr, "sound_report: SDL's disk audio driver did not open\n");
        std::exit(2);
    }
    play(*engine);
    const auto wanted = std::uintmax_t(seconds * kMixerRate * 4) + 2 * kMixerRate * 4;
    std::error_code error;
    // The disk driver runs without pauses (SDL_DISKAUDIODELAY=0), far faster than real time.
    while (fs::file_size(outFile, error) < wanted || error) SDL_Delay(5);
    engine.reset();
    return readCapture(outFile);
}

std::size_t onsetOf(const Samples& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0) return i;
    }
    return s.size();
}

void seamRows(const std::string& file, const Capture& capture, long loopLength) {
    const std::size_t onset = onsetOf(capture.left);
    const soundreport::SeamCheck seams = soundreport::checkSeams(capture.left, kMixerRate, onset, std::size_t(loopLength));
    row(file, "seams played through the mixer", ">= 2", std::to_string(seams.seams), seams.seams >= 2);
    row(file, "quietest 5 ms at a seam vs median", ">= -20 dB", format("%+.1f dB", seams.deepestDipDb),
        seams.seams > 0 && seams.deepestDipDb >= -20);
    row(file, "high-passed peak at a seam / own p99", "<= 1.00", format("%.2f", seams.worstClickRatio),
        seams.seams > 0 && seams.worstClickRatio <= 1.0);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets, lengthsFile, wavSound, wavFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--assets") assets = argv[i + 1];
        else if (arg == "--lengths") lengthsFile = argv[i + 1];
        else if (arg == "--wav" && i + 2 < argc) wavSound = argv[i + 1], wavFile = argv[++i + 1];
    }
    if (assets.empty() || lengthsFile.empty()) {
        std::fprintf(stderr, "usage: sound_report --assets DIR --lengths FILE [--wav SOUND OUT.wav]\n");
        return 2;
    }
    const std::map<std::string, long> lengths = readLengths(lengthsFile);
    if (lengths.empty()) {
        std::fprintf(stderr, "sound_report: no lengths in %s\n", lengthsFile.c_str());
        return 2;
    }
    // The audio engine's start-up line and SDL's warning that the disk driver is in use come at
    // every opening: leave only warnings and errors on stderr.
    engine::setLogSink([](const engine::LogLine& line) {
        if (line.level >= engine::LogLevel::Warn) engine::stderrLogSink(line);
    });
    SDL_LogSetOutputFunction(
        [](void*, int category, SDL_LogPriority priority, const char* message) {
            if (category != SDL_LOG_CATEGORY_AUDIO) std::fprintf(stderr, "SDL %d: %s\n", int(priority), message);
        },
        nullptr);
    const fs::path work = fs::temp_directory_path() / ("glow-sound-report-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::string outFile = (work / "mixer.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", outFile.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);

    if (!wavSound.empty()) {
        // One sound decoded as the game decodes it, written as a WAV file (for the spectrograms).
        auto engine = platform::SdlAudioEngine::open(assets);
        const Samples s = engine ? decode((fs::path(assets) / wavSound).string()) : Samples();
        fs::remove_all(work);
        return writeWav(wavFile, s, kMixerRate) ? 0 : 2;
    }

    // Decoding, loudness, peaks and bands, file by file.
    std::map<std::string, Samples> decoded;
    {
        auto engine = platform::SdlAudioEngine::open(assets);
        if (!engine) {
            std::fprintf(stderr, "sound_report: the mixer did not open\n");
            return 2;
        }
        for (const char* name : {kMusic, kClick, kWater, kSteamer, kBrush}) {
            decoded[name] = decode((fs::path(assets) / name).string());
        }
    }
    double musicLoudness = 0;
    std::uintmax_t totalBytes = 0;
    for (const char* name : {kMusic, kWater, kSteamer, kBrush, kClick}) {
        const Samples& s = decoded[name];
        const bool music = name == std::string(kMusic), click = name == std::string(kClick);
        const long expected = lengths.count(name) ? lengths.at(name) : -1;
        const std::uintmax_t bytes = fs::file_size(fs::path(assets) / name);
        totalBytes += bytes;
        row(name, "decoded length (SDL_mixer), samples", std::to_string(expected), std::to_string(s.size()),
            long(s.size()) == expected);
        // A loop is heard over and over: measure three passes (the filters then see the seams too).
        const Samples heard = click ? s : soundreport::repeated(s, music ? 1 : 3);
        const double loudness = click ? soundreport::bodyLoudness(s, kMixerRate)
                                      : soundreport::integratedLoudness(heard, kMixerRate);
        if (music) {
            musicLoudness = loudness;
            row(name, "integrated loudness", "-20 +- 1 LUFS", format("%.1f LUFS", loudness), std::fabs(loudness + 20) <= 1);
            const double bars = s.size() / double(kMixerRate) / 2.0;  // 2 s a bar at 120 bpm
            row(name, "length before it repeats", ">= 32 bars (64 s)", format("%.1f bars", bars), bars >= 32 - 1e-6);
            const double phone = soundreport::integratedLoudness(soundreport::highPass(heard, kMixerRate, 500), kMixerRate);
            row(name, "loss through a 500 Hz high-pass", "<= 2 LU", format("%.1f LU", loudness - phone),
                loudness - phone <= 2);
        } else if (click) {
            row(name, "body loudness over the music", "<= +8 LU", format("%+.1f LU", loudness - musicLoudness),
                loudness - musicLoudness <= 8);
        } else {
            row(name, "integrated loudness", "-17 +- 2 LUFS", format("%.1f LUFS", loudness), std::fabs(loudness + 17) <= 2);
        }
        const double peak = soundreport::truePeak(s);
        row(name, "true peak", "<= -1 dBTP", format("%.1f dBTP", peak), peak <= -1);
        const double low = soundreport::powerShareBelow(s, kMixerRate, 300);
        if (music) row(name, "power below 300 Hz (for reference)", "-", format("%.0f %%", 100 * low), true);
        else row(name, "power below 300 Hz", "<= 30 %", format("%.0f %%", 100 * low), low <= 0.30);
        if (name == std::string(kWater)) {
            const double high = soundreport::powerShareAbove(s, kMixerRate, 2800);
            row(name, "power above 2.8 kHz", "<= 20 %", format("%.0f %%", 100 * high), high <= 0.20);
        }
        if (name == std::string(kSteamer)) {
            // On a phone the steamer must still sound like steam, not like the water: through the
            // high-pass it keeps most of its level and its hiss stays above the water's band.
            const Samples phone = soundreport::highPass(heard, kMixerRate, 500);
            const double loss = loudness - soundreport::integratedLoudness(phone, kMixerRate);
            row(name, "loss through a 500 Hz high-pass", "<= 3 LU", format("%.1f LU", loss), loss <= 3);
            const double hiss = soundreport::powerShareAbove(phone, kMixerRate, 2800);
            row(name, "through it, power above 2.8 kHz", ">= 50 % (water <= 20 %)", format("%.0f %%", 100 * hiss),
                hiss >= 0.5);
        }
        row(name, "file size", "-", format("%.1f KB", bytes / 1024.0), true);
    }
    row("all five", "total size of the sounds", "-", format("%.1f KB", totalBytes / 1024.0), true);

    // The loops through the game's audio engine: effects as the spa plays them, the music as the
    // screens do.
    for (const char* name : {kWater, kSteamer, kBrush}) {
        const long loop = decoded[name].empty() ? 1 : long(decoded[name].size());
        const Capture capture = playThroughMixer(assets, outFile, 4.0 * loop / kMixerRate,
                                                 [&](platform::SdlAudioEngine& e) { e.playEffect(name, true, 1, 0, 1); });
        seamRows(name, capture, loop);
    }
    {
        const long loop = long(decoded[kMusic].size());
        const Capture capture = playThroughMixer(assets, outFile, 2.2 * loop / kMixerRate,
                                                 [&](platform::SdlAudioEngine& e) { e.playBackgroundMusic(kMusic, true); });
        seamRows(kMusic, capture, loop);
    }
    {
        // The spa's loudest moment: the music with the water and the steamer looping at once, over
        // the whole tune.
        const double seconds = decoded[kMusic].size() / double(kMixerRate) + 1;
        const Capture capture = playThroughMixer(assets, outFile, seconds, [&](platform::SdlAudioEngine& e) {
            e.playBackgroundMusic(kMusic, true);
            e.playEffect(kWater, true, 1, 0, 1);
            e.playEffect(kSteamer, true, 1, 0, 1);
        });
        row("music + water + steamer", "full-scale samples over the whole tune", "0", std::to_string(capture.fullScale),
            capture.fullScale == 0);
        float peak = 0;
        for (float v : capture.left) peak = std::max(peak, std::fabs(v));
        row("music + water + steamer", "sample peak of that mixer output", "-", format("%.1f dBFS", 20 * std::log10(peak)),
            true);
    }
    fs::remove_all(work);

    int missed = 0;
    std::printf("%-24s %-44s %-26s %-14s %s\n", "sound", "measure", "goal", "measured", "");
    for (const Row& r : rows) {
        std::printf("%-24s %-44s %-26s %-14s %s\n", r.file.c_str(), r.measure.c_str(), r.goal.c_str(), r.measured.c_str(),
                    r.goal == "-" ? "" : (r.pass ? "PASS" : "MISS"));
        if (!r.pass) ++missed;
    }
    std::printf("%d of %zu figures miss their goal\n", missed, rows.size());
    return missed ? 1 : 0;
}
