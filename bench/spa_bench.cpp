// Frame cost of the spa's busiest frame at 768 x 1024 and 1536 x 2048: the real GameLayer2 from the
// generated assets, the shower dragged over the face (spray, water drops) while a star burst runs
// and the painting layer shows over the shampoo. Next to it, in the same run, raw pixman composing
// the same quads: every picture already resampled to its screen size where it keeps its size, a
// bilinear transform for the rest (spinning stars, growing drops, particles). Prints the ratio,
// and the frame composer's full redraw on one thread (against raw pixman, which is one thread
// too) and on the worker pool's threads.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/worker_pool.h"
#include "engine/render/canvas.h"
#include "engine/render/recording_canvas.h"
#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/runtime/view.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/services.h"
#include "game/common/game_state.h"
#include "game/spa/game_layer2.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// The spa at work on a window of w x h: foam painted in step 0, then step 1 with the shower in
/// hand over the face, drops running and a star burst going.
struct BusySpa {
    std::shared_ptr<game::GameLayer2> spa;
    int frame = 0;
    float height = 0;

    BusySpa(int w, int h) : height(static_cast<float>(h)) {
        static const std::string data = [] {
            char dir[] = "/tmp/spa_bench_XXXXXX";
            return std::string(mkdtemp(dir) ? dir : "/tmp");
        }();
        auto& controller = engine::SceneController::instance();
        controller.reset();
        engine::setLogSink([](const engine::LogLine&) {});  // the touch log of every frame
        engine::setWritableDirectory(data);
        controller.setView(engine::View::create("bench", {static_cast<float>(w), static_cast<float>(h)}));
        controller.getTextureCache().setAssetsDirectory(GLOW_ASSETS_DIR);
        LevelIndex = 1;
        spa = game::GameLayer2::create();
        auto scene = engine::Scene::create();
        scene->addChild(spa);
        controller.runWithScene(scene);
        run(2);

        const float s = spa->minScale;
        touch(engine::TouchPhase::Began, spa->bubbleTool->getPosition());
        for (int i = 0; i <= 30; ++i) touch(engine::TouchPhase::Moved, {(260 + 8.0f * i) * s, (400 + 9.0f * i) * s});
        touch(engine::TouchPhase::Ended, {500 * s, 670 * s});
        run(2);
        spa->onmnunext(nullptr);
        touch(engine::TouchPhase::Began, spa->shower->getPosition());
        run(30);  // drops and spray under way
        step();
    }

    void touch(engine::TouchPhase phase, engine::Vec2 window) {
        engine::SceneController::instance().getTouchDispatcher().queueTouch(phase, 0, {window.x, height - window.y});
        run(1);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine::SceneController::instance().mainLoop(kFrame);
    }
    /// One frame of play: the shower moves on over the face; the layer and the burst are kept
    /// going, so every frame is as busy as the busiest.
    void step() {
        ++frame;
        const float s = spa->minScale;
        const float t = static_cast<float>(frame % 120) / 120.0f;
        const float x = (320 + 160 * std::fabs(2 * t - 1)) * s, y = (520 + 80 * std::sin(t * 6.2832f)) * s;
        engine::SceneController::instance().getTouchDispatcher().queueTouch(engine::TouchPhase::Moved, 0,
                                                                             {x, height - y});
        if (!spa->shampooLayer->isVisible()) spa->shampooLayer->setVisible(true);
        if (!spa->isScheduled("ScaleEffect")) spa->ShiningEffect();
        engine::SceneController::instance().mainLoop(kFrame);
    }
    const engine::Scene& scene() const { return *engine::SceneController::instance().getRunningScene(); }
};

/// The engine's frame: one frame of play, then the scene composed.
void BM_SpaBusiestFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BusySpa busy(w, h);
    engine::Image frame(w, h);
    for (int i = 0; i < 5; ++i) {
        busy.step();
        engine::drawScene(busy.scene(), frame);
    }
    for (auto _ : state) {
        busy.step();
        engine::drawScene(busy.scene(), frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

/// The play alone: touches, timers and actions of one frame.
void BM_SpaPlayOnly(benchmark::State& state) {
    BusySpa busy(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) busy.step();
}

/// The composing part alone (the play runs untimed).
void BM_SpaBusiestCompose(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BusySpa busy(w, h);
    engine::Image frame(w, h);
    for (int i = 0; i < 5; ++i) {
        busy.step();
        engine::drawScene(busy.scene(), frame);
    }
    for (auto _ : state) {
        state.PauseTiming();
        busy.step();
        state.ResumeTiming();
        engine::drawScene(busy.scene(), frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

/// The frame composer's full redraw (its whole frame as the damaged region, in bands on the
/// worker pool), on one thread or on the pool's threads (the third argument; 0: the machine's
/// choice), the play untimed.
void BM_SpaComposerFullRedraw(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int threads = state.range(2) > 0 ? static_cast<int>(state.range(2)) : engine::WorkerPool::defaultThreadCount();
    BusySpa busy(w, h);
    engine::WorkerPool::shared().setThreadCount(threads);
    engine::FrameComposer composer(w, h);
    for (int i = 0; i < 5; ++i) {
        busy.step();
        composer.invalidate();
        composer.compose(busy.scene());
    }
    for (auto _ : state) {
        state.PauseTiming();
        busy.step();
        composer.invalidate();
        state.ResumeTiming();
        composer.compose(busy.scene());
        benchmark::DoNotOptimize(composer.frame().pixels.data());
    }
    state.counters["threads"] = threads;
    engine::WorkerPool::shared().setThreadCount(engine::WorkerPool::defaultThreadCount());
}

// --- Raw pixman ------------------------------------------------------------------------------

pixman_image_t* wrap(const engine::Image& img) {
    auto& m = const_cast<engine::Image&>(img);
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, m.width, m.height, reinterpret_cast<uint32_t*>(m.pixels.data()),
                                    m.width * 4);
}

pixman_op_t opOf(engine::BlendFunc blend) {
    if (blend == engine::kBlendOutReverse) return PIXMAN_OP_OUT_REVERSE;
    if (blend.dst == engine::BlendFactor::One) return PIXMAN_OP_ADD;
    return PIXMAN_OP_OVER;
}

/// Raw pixman over the recorded quads: pictures that keep their size come from a copy already at
/// screen size; the others are sampled through their transform every frame.
class RawComposer {
public:
    explicit RawComposer(engine::Image& frame) : frame_(frame), dst_(wrap(frame)) {}
    ~RawComposer() {
        for (auto& [key, copy] : copies_) {
            pixman_image_unref(copy.image);
        }
        pixman_image_unref(dst_);
    }

    /// Learns which quads keep their size from frame to frame and makes their copies (untimed).
    void learn(const std::vector<engine::TextureQuad>& quads) {
        for (const engine::TextureQuad& q : quads) {
            const Key key = keyOf(q);
            if (!axisAligned(q) || copies_.count(key)) continue;
            if (++seen_[key] < 3) continue;  // seen in three frames: it stands still in size
            copies_[key] = makeCopy(q);
        }
    }

    void compose(const std::vector<engine::TextureQuad>& quads) {
        pixman_color_t black{0, 0, 0, 0xffff};
        pixman_rectangle16_t all{0, 0, static_cast<uint16_t>(frame_.width), static_cast<uint16_t>(frame_.height)};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst_, &black, 1, &all);
        for (const engine::TextureQuad& q : quads) draw(q);
    }

private:
    using Key = std::tuple<const engine::Texture*, int, int, bool>;
    struct Copy {
        pixman_image_t* image = nullptr;
        engine::Image pixels;
    };

    static double pixelScaleX(const engine::TextureQuad& q) { return q.toCanvas.a * q.dest.width / q.source.size.width; }
    static double pixelScaleY(const engine::TextureQuad& q) { return q.toCanvas.d * q.dest.height / q.source.size.height; }
    static bool axisAligned(const engine::TextureQuad& q) {
        return std::fabs(q.toCanvas.b) < 1e-6 && std::fabs(q.toCanvas.c) < 1e-6;
    }
    static Key keyOf(const engine::TextureQuad& q) {
        return {q.texture, static_cast<int>(std::lround(std::fabs(pixelScaleX(q)) * q.source.size.width)),
                static_cast<int>(std::lround(std::fabs(pixelScaleY(q)) * q.source.size.height)), q.flipX};
    }

    /// Texture pixel -> frame pixel (y down), as the quad places it.
    pixman_transform inverseOf(const engine::TextureQuad& q) const {
        const double kx = q.dest.width / q.source.size.width, ky = q.dest.height / q.source.size.height;
        const double H = frame_.height;
        // content = (flip ? dest.w - kx*u : kx*u, dest.h - ky*v); canvas = toCanvas(content); pixel y = H - y.
        const double ca = q.flipX ? -kx : kx, ctx = q.flipX ? q.dest.width : 0.0;
        const double cd = -ky, cty = q.dest.height;
        const auto& t = q.toCanvas;
        const double a = t.a * ca, b = -(t.b * ca), c = t.c * cd, d = -(t.d * cd);
        const double tx = t.a * ctx + t.c * cty + t.tx, ty = H - (t.b * ctx + t.d * cty + t.ty);
        pixman_f_transform f{};
        f.m[0][0] = a, f.m[0][1] = c, f.m[0][2] = tx;
        f.m[1][0] = b, f.m[1][1] = d, f.m[1][2] = ty;
        f.m[2][2] = 1;
        pixman_f_transform inv;
        pixman_f_transform_invert(&inv, &f);
        pixman_transform out;
        pixman_transform_from_pixman_f_transform(&out, &inv);
        return out;
    }

    Copy makeCopy(const engine::TextureQuad& q) {
        const auto [tex, w, h, flip] = keyOf(q);
        Copy copy;
        copy.pixels = engine::Image(std::max(w, 1), std::max(h, 1));
        pixman_image_t* src = wrap(q.texture->image());
        pixman_f_transform f;
        pixman_f_transform_init_scale(&f, q.source.size.width / w * (flip ? -1 : 1), q.source.size.height / h);
        if (flip) pixman_f_transform_translate(&f, nullptr, q.source.size.width, 0);
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        copy.image = wrap(copy.pixels);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, copy.image, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_unref(src);
        return copy;
    }

    void draw(const engine::TextureQuad& q) {
        const pixman_op_t op = opOf(q.blend);
        pixman_image_t* mask = nullptr;
        if (q.opacity != 255 || q.color != engine::kWhite) {
            const double o = q.opacity / 255.0;
            pixman_color_t c{static_cast<uint16_t>(q.color.r / 255.0 * o * 65535), static_cast<uint16_t>(q.color.g / 255.0 * o * 65535),
                             static_cast<uint16_t>(q.color.b / 255.0 * o * 65535), static_cast<uint16_t>(q.opacity * 257)};
            mask = pixman_image_create_solid_fill(&c);
            pixman_image_set_component_alpha(mask, 1);
        }
        const bool scaleOne = axisAligned(q) && std::fabs(pixelScaleX(q) - 1) < 1e-6 && std::fabs(pixelScaleY(q) - 1) < 1e-6 &&
                              !q.flipX;
        auto found = copies_.find(keyOf(q));
        if (axisAligned(q) && (scaleOne || found != copies_.end())) {
            // Where it lands: the quad's box in frame pixels.
            const auto& t = q.toCanvas;
            const double x0 = t.tx, x1 = t.tx + t.a * q.dest.width;
            const double y0 = frame_.height - t.ty, y1 = frame_.height - (t.ty + t.d * q.dest.height);
            const int left = static_cast<int>(std::lround(std::min(x0, x1)));
            const int top = static_cast<int>(std::lround(std::min(y0, y1)));
            if (scaleOne) {
                pixman_image_t* src = wrap(q.texture->image());
                pixman_image_composite32(op, src, mask, dst_, 0, 0, 0, 0, left, top, q.texture->width(), q.texture->height());
                pixman_image_unref(src);
            } else {
                const Copy& copy = found->second;
                pixman_image_composite32(op, copy.image, mask, dst_, 0, 0, 0, 0, left, top, copy.pixels.width,
                                         copy.pixels.height);
            }
        } else {
            // Sampled through its transform, over the box it covers.
            pixman_image_t* src = wrap(q.texture->image());
            pixman_transform inv = inverseOf(q);
            pixman_image_set_transform(src, &inv);
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            const engine::Rect r = q.toCanvas.apply(engine::Rect(0, 0, q.dest.width, q.dest.height));
            const int left = static_cast<int>(std::floor(r.minX())), top = static_cast<int>(std::floor(frame_.height - r.maxY()));
            const int width = static_cast<int>(std::ceil(r.size.width)) + 1, height = static_cast<int>(std::ceil(r.size.height)) + 1;
            pixman_image_composite32(op, src, mask, dst_, left, top, 0, 0, left, top, width, height);
            pixman_image_unref(src);
        }
        if (mask) pixman_image_unref(mask);
    }

    engine::Image& frame_;
    pixman_image_t* dst_;
    std::map<Key, int> seen_;
    std::map<Key, Copy> copies_;
};

void BM_SpaRawPixman(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BusySpa busy(w, h);
    engine::Image frame(w, h);
    RawComposer raw(frame);
    engine::RecordingCanvas canvas;
    for (int i = 0; i < 5; ++i) {
        busy.step();
        canvas.clear();
        busy.scene().visit(canvas, engine::AffineTransform::identity());
        raw.learn(canvas.quads());
    }
    for (auto _ : state) {
        state.PauseTiming();
        busy.step();
        canvas.clear();
        busy.scene().visit(canvas, engine::AffineTransform::identity());
        state.ResumeTiming();
        raw.compose(canvas.quads());
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.counters["quads"] = static_cast<double>(canvas.quads().size());
    // The same pictures: the share of pixels where raw pixman and the engine differ visibly.
    engine::Image engineFrame(w, h);
    engine::drawScene(busy.scene(), engineFrame);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(frame.pixels[i + c] - engineFrame.pixels[i + c]) > 8) {
                ++differing;
                break;
            }
        }
    }
    state.counters["differ%"] = 100.0 * static_cast<double>(differing) / (static_cast<double>(w) * h);
}

// Each run plays the same 300 frames (5 s: two whole cycles of the star burst and the shower's
// sweep), so the three measure the same pictures; the median of five runs is reported, as the
// machine is shared.
void sizes(benchmark::internal::Benchmark* b) {
    b->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(5);
    b->ReportAggregatesOnly(true);
}
BENCHMARK(BM_SpaBusiestFrame)->Apply(sizes);
BENCHMARK(BM_SpaBusiestCompose)->Apply(sizes);
BENCHMARK(BM_SpaRawPixman)->Apply(sizes);
void sizesAndThreads(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : {std::pair{768, 1024}, std::pair{1536, 2048}})
        for (int threads : {1, 0}) b->Args({w, h, threads});
    b->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_SpaComposerFullRedraw)->Apply(sizesAndThreads);
BENCHMARK(BM_SpaPlayOnly)->Args({1536, 2048})->Unit(benchmark::kMillisecond);

/// Console output plus, at the end, the engine's frames against raw pixman per size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            const std::string size = r.run_name.args;
            if (r.run_name.function_name == "BM_SpaBusiestFrame") frame_[size] = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_SpaBusiestCompose") compose_[size] = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_SpaRawPixman") raw_[size] = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_SpaComposerFullRedraw") {
                // "w/h/threads": one thread (1) or the pool's (0).
                const std::size_t cut = size.rfind('/');
                (size.substr(cut + 1) == "1" ? composerOne_ : composerPool_)[size.substr(0, cut)] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [size, t] : frame_)
            if (raw_.count(size))
                std::printf("spa busiest frame %s (medians): engine %.2f ms (composing %.2f ms), raw pixman %.2f ms, "
                            "ratio %.2f (composing %.2f)\n",
                            size.c_str(), t, compose_[size], raw_[size], t / raw_[size], compose_[size] / raw_[size]);
        for (const auto& [size, one] : composerOne_)
            if (raw_.count(size) && composerPool_.count(size))
                std::printf("spa busiest frame %s, frame composer's full redraw (medians): 1 thread %.2f ms (ratio to raw "
                            "pixman, one thread too: %.2f), %d threads %.2f ms (%.2fx faster)\n",
                            size.c_str(), one, one / raw_[size], engine::WorkerPool::defaultThreadCount(),
                            composerPool_[size], one / composerPool_[size]);
    }

private:
    std::map<std::string, double> frame_, compose_, raw_, composerOne_, composerPool_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
