// Shared helpers of the engine core tests: a fixture that starts every test from a clean engine
// with a running scene, a canvas that records what is drawn, and a probe node that records its
// drawing into a list of names.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/base/paths.h"
#include "engine/render/image.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"

#include "tests/support/clean_engine.h"

namespace enginetest {

inline constexpr double kFrame = 1.0 / 60.0;

/// A node that appends its name to a shared list whenever it is drawn.
class ProbeNode : public engine::Node {
public:
    ProbeNode(std::string name, std::vector<std::string>* drawn) : name_(std::move(name)), drawn_(drawn) {}
    static std::shared_ptr<ProbeNode> create(std::string name, std::vector<std::string>* drawn) {
        return std::make_shared<ProbeNode>(std::move(name), drawn);
    }
    void draw(engine::Canvas&, const engine::AffineTransform&) const override { drawn_->push_back(name_); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<std::string>* drawn_;
};

/// A texture of w x h transparent pixels, made without the texture cache.
inline std::shared_ptr<engine::Texture> makeTexture(const std::string& name, int w, int h) {
    return std::make_shared<engine::Texture>(name, engine::Image(w, h));
}

/// A temporary assets folder for the texture cache: write pictures of given sizes into it; the
/// folder goes, and the cache's previous folder comes back, when this object dies.
class PictureFolder {
public:
    PictureFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/glow-pictures-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
        engine::TextureCache& cache = engine::SceneController::instance().getTextureCache();
        previous_ = cache.assetsDirectory();
        cache.setAssetsDirectory(path_);
    }
    ~PictureFolder() {
        engine::SceneController::instance().getTextureCache().setAssetsDirectory(previous_);
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    /// Writes an opaque w x h PNG called `name`.
    void add(const std::string& name, int w, int h) {
        engine::Image image(w, h);
        std::fill(image.pixels.begin(), image.pixels.end(), uint8_t{255});
        EXPECT_TRUE(engine::writePngFile(image, engine::joinPath(path_, name))) << name;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

/// Clean engine in SetUp (and again in TearDown, so nothing leaks into the next test).
class EngineTest : public testsupport::CleanEngineTest {
protected:

    static engine::SceneController& controller() { return engine::SceneController::instance(); }

    /// Makes a scene and runs it at once.
    std::shared_ptr<engine::Scene> runScene() {
        auto scene = engine::Scene::create();
        controller().runWithScene(scene);
        return scene;
    }

    static void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) controller().mainLoop(dt);
    }

    /// Queues one touch event (view coordinates: origin top-left, y down).
    static void touch(engine::TouchPhase phase, float x, float y, int id = 0) {
        controller().getTouchDispatcher().queueTouch(phase, id, {x, y});
    }
    /// Down, one frame, up, one frame.
    static void tap(float x, float y) {
        touch(engine::TouchPhase::Began, x, y);
        frames(1);
        touch(engine::TouchPhase::Ended, x, y);
        frames(1);
    }
};

}  // namespace enginetest
