// Helpers of the snapshot and certificate tests: the snapshot file read back, pixels by window
// point, solid probe sprites, a saver held back until the test lets it write, a writable directory
// nothing can be saved into, and one timeline of clicks, host requests and message boxes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/paths.h"
#include "engine/render/image_codec.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "engine/services/host.h"
#include "engine/services/message_box.h"
#include "engine/services/png_saver.h"
#include "engine/services/recording_audio_engine.h"
#include "engine/services/services.h"
#include "game/common/shared_audio.h"
#include "game/common/snapshot_capture.h"
#include "tests/engine/services/test_support.h"

namespace snapshottest {

/// A premultiplied pixel: r, g, b, a.
using Px = std::array<int, 4>;

inline engine::Image solidImage(int w, int h, Px px) {
    engine::Image image(w, h);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c) image.pixels[i + c] = static_cast<uint8_t>(px[c]);
    return image;
}

/// A w x h sprite of one colour centred on the window point (x, y).
inline std::shared_ptr<engine::Sprite> solidSprite(int w, int h, Px px, float x, float y) {
    auto sprite = engine::Sprite::createWithTexture(std::make_shared<engine::Texture>("solid", solidImage(w, h, px)));
    sprite->setPosition(x, y);
    return sprite;
}

inline std::optional<engine::Image> readSnapshot() { return engine::decodeImageFile(game::snapshotPath()); }

/// The PNG's colour type is RGBA (8-bit with an alpha channel).
inline bool snapshotHasAlpha() {
    const std::string bytes = servicetest::readFile(game::snapshotPath());
    return bytes.size() > 25 && bytes[24] == 8 && bytes[25] == 6;
}

/// The pixel under the window point (x, y) (origin bottom-left).
inline Px pixelAtWindow(const engine::Image& image, float x, float y) {
    const int col = static_cast<int>(x);
    const int row = image.height - 1 - static_cast<int>(y);
    const uint8_t* p = image.row(row) + col * 4;
    return {p[0], p[1], p[2], p[3]};
}

/// Saves are queued until the test runs them, so a save can be held past its follow-up's 0.1 s.
inline engine::PngSaver& holdSavesBack() {
    engine::installPngSaver(std::make_unique<engine::PngSaver>(engine::PngSaver::Mode::Manual));
    return engine::pngSaver();
}

/// Points the writable directory at a path below a regular file: nothing can be saved there, as
/// on a full disk or a read-only one (for root too).
inline void makeWritableDirectoryUnwritable() {
    const std::string file = engine::joinPath(engine::writableDirectory(), "not-a-directory");
    servicetest::writeFile(file, "x");
    engine::setWritableDirectory(engine::joinPath(file, "data"));
}

/// Writes `image` as the snapshot file, as a finished capture leaves it.
inline void writeSnapshot(const engine::Image& image) {
    ASSERT_TRUE(engine::writePngFile(image, game::snapshotPath()));
}

/// One ordered record of what the player hears and is shown and what the host is asked:
/// "click", the host operation names, and "message: <title> / <text>".
class Timeline {
public:
    /// Installs a host and a message box that write into this timeline (and still record).
    void install() {
        engine::installHost(std::make_unique<ProbeHost>(this));
        engine::installMessageBox(std::make_unique<ProbeMessageBox>(this));
    }
    /// The entries so far, with the clicks interleaved where they were played.
    std::vector<std::string> entries() {
        addClicksSoFar();
        return events_;
    }
    void add(std::string entry) {
        addClicksSoFar();
        events_.push_back(std::move(entry));
    }
    /// Adds the clicks played since the last entry (call before reading entries at the end too).
    void addClicksSoFar() {
        const int clicks = clicksPlayed();
        for (; clicksSeen_ < clicks; ++clicksSeen_) events_.push_back("click");
    }

private:
    static int clicksPlayed() {
        int n = 0;
        if (auto* audio = engine::recordingAudio())
            for (const auto& e : audio->playedEffects()) n += e.file == game::kClickSound ? 1 : 0;
        return n;
    }
    class ProbeHost : public engine::RecordingHost {
    public:
        explicit ProbeHost(Timeline* t) : timeline_(t) {}
        void handle(engine::HostOperation operation) override { timeline_->add(engine::hostOperationName(operation)); }

    private:
        Timeline* timeline_;
    };
    class ProbeMessageBox : public engine::RecordingMessageBox {
    public:
        explicit ProbeMessageBox(Timeline* t) : timeline_(t) {}
        void show(const std::string& title, const std::string& text) override {
            RecordingMessageBox::show(title, text);
            timeline_->add("message: " + title + " / " + text);
        }

    private:
        Timeline* timeline_;
    };

    std::vector<std::string> events_;
    int clicksSeen_ = 0;
};

inline std::string savedMessage() {
    return std::string("message: ") + game::kSavedTitle + " / " + game::kSavedText;
}
inline std::string notSavedMessage() {
    return std::string("message: ") + game::kNotSavedTitle + " / " + game::kNotSavedText;
}

}  // namespace snapshottest
