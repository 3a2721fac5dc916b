// Frame cost of the compositor on the model frame at 768 x 1024 and 1536 x 2048, next to raw
// pixman compositing the same pictures already at screen scale with no scene graph (prints the
// ratio), and a frame that first stamps the eraser into the full-screen render target.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/model_scene.h"
#include "engine/render/compositor.h"

namespace {

// Times whole frames drawn by the engine against the same drawing done with bare pixman calls. The
// generated pictures are built once and shared; each benchmark takes a window size from its
// arguments, builds its scene and frame untimed, then loops over the drawing alone. The results go
// to RatioReporter, which files them by benchmark name and size as they arrive and prints the
// comparisons at the end, so a renamed benchmark must be renamed there too.
const bench::ModelParts& parts() {
    static const bench::ModelParts p = bench::makeModelParts();
    return p;
}

void BM_ModelFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    bench::ModelScene model = bench::makeModelScene(parts(), w, h);
    engine::Image frame(w, h);
    for (int i = 0; i < 3; ++i) engine::drawScene(*model.scene, frame);  // resampled copies settle
    for (auto _ : state) {
        engine::drawScene(*model.scene, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

/// The same frame while the twenty small sprites spin (a new rotation every frame), so they take
/// the transformed path instead of their cached rotated copies.
void BM_ModelFrameSpinning(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    bench::ModelScene model = bench::makeModelScene(parts(), w, h);
    engine::Image frame(w, h);
    std::vector<engine::Node*> sprites;
    // Z order 2 is where makeModelScene puts the small sprites (layers are at 1, the paint layer
    // at 3); if that changes there, this list goes empty and nothing spins.
    for (const auto& child : model.scene->getChildren())
        if (child->getLocalZOrder() == 2) sprites.push_back(child.get());
    for (int i = 0; i < 3; ++i) engine::drawScene(*model.scene, frame);
    float turn = 0;
    for (auto _ : state) {
        // The step itself grows each frame: the sprite starting at 15 degrees goes to 16.37,
        // 19.11, then 23.22.
        turn += 1.37f;
        for (engine::Node* s : sprites) s->setRotation(s->getRotation() + turn);
        engine::drawScene(*model.scene, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

/// A frame of the spa painting layer at work: one eraser stamp into the full-screen render target
/// (the finger moved), then the frame that shows it.
void BM_StampAndFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    bench::ModelScene model = bench::makeModelScene(parts(), w, h);
    engine::Image frame(w, h);
    for (int i = 0; i < 3; ++i) engine::drawScene(*model.scene, frame);
    auto eraser = engine::Sprite::createWithTexture(parts().disc);
    eraser->setBlendFunc(engine::kBlendOutReverse);
    eraser->setScale(std::min(w / 768.0f, h / 1024.0f));
    int step = 0;
    for (auto _ : state) {
        // Wrapping at 200 keeps the stamp's centre inside the window: x runs from 0.2 to 0.797 of
        // the width, y from 0.3 to 0.698 of the height.
        step = (step + 1) % 200;
        eraser->setPosition(w * (0.2f + 0.003f * step), h * (0.3f + 0.002f * step));
        model.target->begin();
        // Erasing writes alpha alone, so the layer's colours stay as they are. The mask is not set
        // on the target, so all four channels must be switched back on before other drawing.
        engine::setColorMask(false, false, false, true);
        model.target->drawNode(*eraser);
        engine::setColorMask(true, true, true, true);
        model.target->end();
        engine::drawScene(*model.scene, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

// Makes a pixman view of the image's own pixels without copying: the image must outlive the view,
// and unref frees just the view. Engine bytes start with red, this format with blue on
// little-endian machines, which does no harm while source and target are both wrapped this way.
pixman_image_t* wrap(engine::Image& img) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.width, img.height, reinterpret_cast<uint32_t*>(img.pixels.data()),
                                    img.width * 4);
}

/// Pre-scales a picture with bilinear filtering (done once, outside the timed loop).
engine::Image prescale(const engine::Image& src, double sx, double sy) {
    engine::Image out(static_cast<int>(std::lround(src.width * sx)), static_cast<int>(std::lround(src.height * sy)));
    engine::Image copy = src;
    pixman_image_t* s = wrap(copy);
    pixman_image_t* d = wrap(out);
    pixman_transform t;
    // pixman transforms map target pixels back to source pixels, hence the inverse: at a scale of
    // 2, target x = 100 reads near source x = 50.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / sx), pixman_double_to_fixed(1 / sy));
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Samples past the border repeat the edge pixel; by default they would be transparent and fade
    // the rim of the opaque background.
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, out.width, out.height);
    pixman_image_unref(s);
    pixman_image_unref(d);
    return out;
}

void BM_RawPixmanBaseline(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const double xScale = w / 768.0, yScale = h / 1024.0, minScale = std::min(xScale, yScale);
    bench::ModelScene model = bench::makeModelScene(parts(), w, h);  // for the paint layer's pixels
    engine::Image background = prescale(parts().background->image(), xScale, yScale);
    std::vector<engine::Image> layers;
    for (const auto& t : parts().layers) layers.push_back(prescale(t->image(), minScale, minScale));
    engine::Image disc = parts().disc->image();
    engine::Image paint = model.target->image();
    engine::Image frame(w, h);

    pixman_image_t* dst = wrap(frame);
    pixman_image_t* bg = wrap(background);
    std::vector<pixman_image_t*> layerImages;
    // Wrapped once the vector is complete, because growing it relocates the images the views point
    // into.
    for (auto& l : layers) layerImages.push_back(wrap(l));
    pixman_image_t* paintImage = wrap(paint);
    // One source image per rotated sprite, each with its fixed transform (set up once).
    struct Rotated {
        pixman_image_t* image;
        int x, y, size;
    };
    std::vector<Rotated> sprites;
    for (int i = 0; i < 20; ++i) {
        // The views share one disc's pixels, but a transform belongs to the view, so each sprite
        // needs its own.
        pixman_image_t* s = wrap(disc);
        engine::Vec2 p = bench::spritePosition(i, fw, fh);
        const double a = bench::spriteRotation(i) * M_PI / 180, half = 32 * minScale;
        // Half the side of the box around the turned square: at scale 1 and 15 degrees, 32 *
        // (0.966 + 0.259) = 39.2, rounded up to 40.
        const int extent = static_cast<int>(std::ceil(half * (std::fabs(std::cos(a)) + std::fabs(std::sin(a)))));
        const int x0 = static_cast<int>(std::floor(p.x)) - extent, y0 = static_cast<int>(std::floor(h - p.y)) - extent;
        // Destination pixel (relative to the box) -> disc pixel: undo translation, rotation, scale.
        pixman_f_transform f;
        // Each call below acts after the ones before it. For the first sprite at 768 x 1024 the
        // box starts at (36, 861) and the centre is (76.8, 901.12), so box point (40.8, 40.12)
        // becomes the origin here and disc point (32, 32) at the end.
        pixman_f_transform_init_translate(&f, x0 - p.x, y0 - (h - p.y));
        pixman_f_transform_rotate(&f, nullptr, std::cos(-a), std::sin(-a));
        pixman_f_transform_scale(&f, nullptr, 1 / minScale, 1 / minScale);
        pixman_f_transform_translate(&f, nullptr, 32, 32);
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(s, &t);
        pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        sprites.push_back({s, x0, y0, 2 * extent});
    }
    for (auto _ : state) {
        // The opaque background fills the frame, so copying it also replaces the previous
        // iteration's pixels without a clear.
        pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
        for (int i = 0; i < 6; ++i) {
            engine::Vec2 p = bench::layerPosition(i, fw, fh);
            const int lw = layers[i].width, lh = layers[i].height;
            // A centre with y up becomes a top-left corner with y down: at 768 x 1024 the first
            // 680 x 820 layer, centred on (268.8, 409.6), lands at (-71, 204) and pixman clips the
            // overhang.
            pixman_image_composite32(PIXMAN_OP_OVER, layerImages[i], nullptr, dst, 0, 0, 0, 0,
                                     static_cast<int>(std::lround(p.x - lw / 2.0)),
                                     static_cast<int>(std::lround(h - p.y - lh / 2.0)), lw, lh);
        }
        for (const Rotated& s : sprites)
            pixman_image_composite32(PIXMAN_OP_OVER, s.image, nullptr, dst, 0, 0, 0, 0, s.x, s.y, s.size, s.size);
        pixman_image_composite32(PIXMAN_OP_OVER, paintImage, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    for (auto& s : sprites) pixman_image_unref(s.image);
    for (auto* l : layerImages) pixman_image_unref(l);
    pixman_image_unref(paintImage);
    pixman_image_unref(bg);
    pixman_image_unref(dst);
}

// The reporter prints these times as milliseconds, so the unit must stay the same on all four.
BENCHMARK(BM_ModelFrame)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFrameSpinning)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampAndFrame)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPixmanBaseline)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);

/// Console output plus, at the end, the engine frame against the raw baseline per size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.benchmark_name();
            // BM_ModelFrame/1536/2048 gives the key 1536/2048, which pairs the times of the
            // different benchmarks.
            const std::string size = name.substr(name.find('/') + 1);
            // The slash in the prefix keeps the spinning benchmark's name from matching here.
            if (name.rfind("BM_ModelFrame/", 0) == 0) engine_[size] = r.GetAdjustedRealTime();
            if (name.rfind("BM_ModelFrameSpinning/", 0) == 0) spinning_[size] = r.GetAdjustedRealTime();
            if (name.rfind("BM_StampAndFrame/", 0) == 0) stamping_[size] = r.GetAdjustedRealTime();
            if (name.rfind("BM_RawPixmanBaseline/", 0) == 0) raw_[size] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A size without a raw time, as when a filter leaves that benchmark out, prints no line.
        for (const auto& [size, t] : engine_)
            if (raw_.count(size))
                std::printf("model frame %s: engine %.2f ms (spinning sprites %.2f ms), raw pixman %.2f ms, "
                            "ratio %.2f (spinning %.2f)\n",
                            size.c_str(), t, spinning_[size], raw_[size], t / raw_[size], spinning_[size] / raw_[size]);
        for (const auto& [size, t] : stamping_)
            if (engine_.count(size))
                std::printf("stamp + frame %s: %.2f ms, %.2f ms more than the still frame\n", size.c_str(), t,
                            t - engine_[size]);
    }

private:
    std::map<std::string, double> engine_, spinning_, stamping_, raw_;
};

}  // namespace

// The stock main would not use the reporter that prints the ratios.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
