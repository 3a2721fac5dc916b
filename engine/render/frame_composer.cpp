// FrameComposer: records the draw list, diffs it against the last frame's and redraws the damaged
// region with pixman's clip. The region is cleared to opaque black first, exactly as a full redraw
// starts, so a damaged pixel ends up as a full redraw would leave it.
#include "engine/render/frame_composer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/base/worker_pool.h"
#include "engine/render/canvas.h"
#include "engine/render/pixman_canvas.h"
#include "engine/render/region_bands.h"
#include "engine/render/resample_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

/// Bilinear sampling and whole-pixel snapping reach at most this far past a quad's exact outline.
constexpr int kSamplingMargin = 2;
/// How far ahead the matcher looks for a record that moved up or down the list.
constexpr std::size_t kLookAhead = 32;

PixelBox boxOf(const TextureQuad& q, int width, int height) {
    const PixelBox whole{0, 0, width, height};
    const AffineTransform& t = q.toCanvas;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (double x : {0.0, static_cast<double>(q.dest.width)}) {
        for (double y : {0.0, static_cast<double>(q.dest.height)}) {
            const double px = t.a * x + t.c * y + t.tx;
            const double py = height - (t.b * x + t.d * y + t.ty);
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
        }
    }
    // Anything odd (not finite, absurdly far) damages the whole frame: never too little.
    constexpr double kFar = 1e7;
    if (!(std::fabs(minX) < kFar && std::fabs(maxX) < kFar && std::fabs(minY) < kFar && std::fabs(maxY) < kFar))
        return whole;
    PixelBox b{static_cast<int>(std::floor(minX)) - kSamplingMargin, static_cast<int>(std::floor(minY)) - kSamplingMargin,
               static_cast<int>(std::ceil(maxX)) + kSamplingMargin, static_cast<int>(std::ceil(maxY)) + kSamplingMargin};
    b = {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, width), std::min(b.bottom, height)};
    return b.empty() ? PixelBox{} : b;
}

/// The frame pixels (with the sampling margin, within the quad's own box) that texture pixels
/// `changed` can reach when `q` is drawn: bilinear sampling reads one texel around each point.
PixelBox boxOfTexturePixels(const TextureQuad& q, const PixelBox& changed, const PixelBox& quadBox, int height) {
    const double sx = q.source.origin.x, sy = q.source.origin.y;
    const double x0 = std::max<double>(changed.left - 1, sx), x1 = std::min<double>(changed.right + 1, sx + q.source.size.width);
    const double y0 = std::max<double>(changed.top - 1, sy), y1 = std::min<double>(changed.bottom + 1, sy + q.source.size.height);
    if (changed.empty() || x1 <= x0 || y1 <= y0) return {};
    // Texture pixels -> the quad's content space (y up, optionally mirrored), as the canvas maps them.
    const double kx = q.dest.width / q.source.size.width, ky = q.dest.height / q.source.size.height;
    const AffineTransform& t = q.toCanvas;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (double px : {x0, x1}) {
        for (double py : {y0, y1}) {
            const double cx = q.flipX ? q.dest.width - kx * (px - sx) : kx * (px - sx);
            const double cy = q.dest.height - ky * (py - sy);
            const double wx = t.a * cx + t.c * cy + t.tx;
            const double wy = height - (t.b * cx + t.d * cy + t.ty);
            minX = std::min(minX, wx);
            maxX = std::max(maxX, wx);
            minY = std::min(minY, wy);
            maxY = std::max(maxY, wy);
        }
    }
    if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY))) return quadBox;
    const PixelBox b{static_cast<int>(std::floor(minX)) - kSamplingMargin, static_cast<int>(std::floor(minY)) - kSamplingMargin,
                     static_cast<int>(std::ceil(maxX)) + kSamplingMargin, static_cast<int>(std::ceil(maxY)) + kSamplingMargin};
    const PixelBox within{std::max(b.left, quadBox.left), std::max(b.top, quadBox.top), std::min(b.right, quadBox.right),
                          std::min(b.bottom, quadBox.bottom)};
    return within.empty() ? PixelBox{} : within;
}

DrawRecord recordOf(const TextureQuad& q, int width, int height) {
    DrawRecord r;
    r.box = boxOf(q, width, height);
    if (q.texture) {
        r.textureId = q.texture->id();
        r.textureVersion = q.texture->version();
    }
    r.source = q.source;
    r.dest = q.dest;
    r.toCanvas = q.toCanvas;
    r.flipX = q.flipX;
    r.opacity = q.opacity;
    r.color = q.color;
    r.blend = q.blend;
    return r;
}

/// The union of `boxes` as a pixman region, built in one pass (pixman sorts and merges the
/// rectangles together) rather than by one union per box, which grows with the square of the count.
void initRegion(pixman_region32_t& region, const std::vector<PixelBox>& boxes) {
    std::vector<pixman_box32_t> rects;
    rects.reserve(boxes.size());
    for (const PixelBox& b : boxes)
        if (!b.empty()) rects.push_back({b.left, b.top, b.right, b.bottom});
    if (rects.empty()) {
        pixman_region32_init(&region);
    } else if (!pixman_region32_init_rects(&region, rects.data(), static_cast<int>(rects.size()))) {
        // Out of memory for the rectangles: their bounds, which damage too much but never too little.
        pixman_box32_t all = rects.front();
        for (const pixman_box32_t& r : rects)
            all = {std::min(all.x1, r.x1), std::min(all.y1, r.y1), std::max(all.x2, r.x2), std::max(all.y2, r.y2)};
        pixman_region32_init_rect(&region, all.x1, all.y1, all.x2 - all.x1, all.y2 - all.y1);
    }
}

/// The least area (in pixels) a band of the damage is drawn on a thread of its own for, measured
/// with `screens_bench bands`: a damaged square of 128 K pixels redraws in about the same time in
/// one band or in two (waking a helper and its cold caches cost what the split saves); 256 K
/// pixels redraw 1.4-2.4 times faster in two to five.
constexpr long long kMinBandArea = 128 * 1024;

/// A damage region of more rectangles than this is coarsened: every composite is clipped against
/// each rectangle it meets, so thousands of small boxes (a spray of particles) would cost more in
/// clipping than the few extra pixels a coarser region redraws.
constexpr int kMaxDamageRects = 48;
/// The grid the boxes of a coarsened region are widened to, in pixels.
constexpr int kCoarseTile = 32;

/// The union of the whole kCoarseTile tiles that `boxes` touch, as rectangles sorted by rows of
/// tiles (one per run of touched tiles in a row): marked on a grid, so thousands of small boxes
/// (a spray of particles) cost one mark each rather than a sort and merge of all of them.
std::vector<PixelBox> coarseTiles(const std::vector<PixelBox>& boxes, int width, int height) {
    const int columns = (width + kCoarseTile - 1) / kCoarseTile, rows = (height + kCoarseTile - 1) / kCoarseTile;
    std::vector<uint8_t> touched(static_cast<std::size_t>(columns) * rows, 0);
    for (const PixelBox& b : boxes) {
        const int left = std::max(b.left, 0), top = std::max(b.top, 0);
        const int right = std::min(b.right, width), bottom = std::min(b.bottom, height);
        if (right <= left || bottom <= top) continue;
        const int x0 = left / kCoarseTile, x1 = (right - 1) / kCoarseTile;
        const int y0 = top / kCoarseTile, y1 = (bottom - 1) / kCoarseTile;
        for (int y = y0; y <= y1; ++y)
            std::fill(touched.begin() + static_cast<std::ptrdiff_t>(y) * columns + x0,
                      touched.begin() + static_cast<std::ptrdiff_t>(y) * columns + x1 + 1, uint8_t{1});
    }
    std::vector<PixelBox> tiles;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = touched.data() + static_cast<std::ptrdiff_t>(y) * columns;
        for (int x = 0; x < columns;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < columns && row[x]) ++x;
            tiles.push_back({start * kCoarseTile, y * kCoarseTile, std::min(x * kCoarseTile, width),
                             std::min((y + 1) * kCoarseTile, height)});
        }
    }
    return tiles;
}

/// The damage region of `boxes`: exact while it stays within kMaxDamageRects rectangles, else the
/// whole tiles the boxes touch (a superset, so never too little is redrawn). More boxes than that
/// go to the tiles at once, without building the exact region first.
void initDamageRegion(pixman_region32_t& region, const std::vector<PixelBox>& boxes, int width, int height) {
    if (boxes.size() <= static_cast<std::size_t>(kMaxDamageRects)) {
        initRegion(region, boxes);
        if (pixman_region32_n_rects(&region) <= kMaxDamageRects) return;
        pixman_region32_fini(&region);
    }
    initRegion(region, coarseTiles(boxes, width, height));
}

std::vector<DrawRecord> recordsOf(const std::vector<TextureQuad>& quads, int width, int height) {
    std::vector<DrawRecord> records;
    records.reserve(quads.size());
    for (const TextureQuad& q : quads) records.push_back(recordOf(q, width, height));
    return records;
}

PixelBox extentsOf(const pixman_region32_t& region) {
    const pixman_box32_t* e = pixman_region32_extents(const_cast<pixman_region32_t*>(&region));
    return {e->x1, e->y1, e->x2, e->y2};
}

/// What one draw costs beside its pixels (placing it, a tinted particle's own resample, the clip),
/// in pixels of plain drawing: a spray of 4,000 small particles costs about 2 us a particle, a
/// pixel of a screen's layers about 2.5 ns.
constexpr long long kPixelsPerDraw = 800;

/// How many bands a redraw of `area` pixels and `draws` draws is split into: one per thread of the
/// pool, but no band worth less than kMinBandArea pixels, which costs less to draw than waking a
/// thread for it.
int automaticBands(long long area, std::size_t draws) {
    const long long work = area + kPixelsPerDraw * static_cast<long long>(draws);
    return static_cast<int>(std::clamp<long long>(work / kMinBandArea, 1, WorkerPool::shared().threadCount()));
}

/// Draws the quads whose boxes reach `region` into `target`, clipped to it, in `bands` horizontal
/// bands at once (0: as many as pay; see automaticBands). Every draw is prepared first, in drawing
/// order on this thread, so the resample cache sees the requests a single canvas would make; each
/// band then draws the prepared list through a canvas of its own (its clip, its scratch), and as
/// the bands share no pixel the result is the single canvas's, pixel for pixel.
/// With `touched`, each band's box of the pixels its draws wrote goes there.
void drawClipped(const std::vector<TextureQuad>& quads, const std::vector<DrawRecord>& records,
                 pixman_region32_t& region, Image& target, bool clearFirst, int bands,
                 std::vector<PixelBox>* touched = nullptr) {
    std::vector<PreparedDraw> draws;
    draws.reserve(quads.size());
    for (std::size_t k = 0; k < quads.size(); ++k) {
        const PixelBox& b = records[k].box;
        pixman_box32_t box{b.left, b.top, b.right, b.bottom};
        if (b.empty() || pixman_region32_contains_rectangle(&region, &box) == PIXMAN_REGION_OUT) continue;
        if (std::optional<PreparedDraw> draw = PixmanCanvas::prepare(quads[k], target.width, target.height))
            draws.push_back(std::move(*draw));
    }
    std::vector<PixelBox> drawBoxes;
    drawBoxes.reserve(draws.size());
    for (const PreparedDraw& draw : draws) drawBoxes.push_back(draw.box());
    RegionBands parts(region, bands > 0 ? bands : automaticBands(regionArea(region), draws.size()), drawBoxes,
                      kPixelsPerDraw);
    if (touched) touched->assign(static_cast<std::size_t>(parts.size()), PixelBox{});
    WorkerPool::shared().run(parts.size(), [&](int k) {
        pixman_region32_t& band = parts[k];
        PixmanCanvas canvas(target);
        canvas.setClip(&band);
        if (clearFirst) canvas.clearBeforeFirstDraw();
        for (const PreparedDraw& draw : draws) {
            const PixelBox& b = draw.box();
            pixman_box32_t box{b.left, b.top, b.right, b.bottom};
            if (pixman_region32_contains_rectangle(&band, &box) != PIXMAN_REGION_OUT) canvas.drawPrepared(draw);
        }
        canvas.finish();
        // The clip holds every write to the band.
        if (touched) (*touched)[static_cast<std::size_t>(k)] = intersect(canvas.touched(), extentsOf(band));
    });
}

}  // namespace

bool DrawRecord::operator==(const DrawRecord& o) const { return textureVersion == o.textureVersion && sameButPixels(o); }

bool DrawRecord::sameButPixels(const DrawRecord& o) const {
    return box.left == o.box.left && box.top == o.box.top && box.right == o.box.right && box.bottom == o.box.bottom &&
           textureId == o.textureId && source == o.source && dest == o.dest && toCanvas == o.toCanvas &&
           flipX == o.flipX && opacity == o.opacity && color == o.color && blend == o.blend;
}

std::vector<PixelBox> changedBoxes(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after,
                                   const InPlaceChange& inPlace) {
    return changedBoxes(before, after, inPlace, {});
}

std::vector<PixelBox> changedBoxes(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after,
                                   const InPlaceChange& inPlace, const std::vector<EqualRun>& runs) {
    // Any order-keeping matching is correct: a pixel outside every unmatched box is covered by the
    // same matched records, in the same order, before and after. Greedy with a short look-ahead
    // finds the usual cases (nothing changed, a few records changed, some appeared or went); a
    // run known to be equal is matched whole when both sides reach its start together.
    std::vector<PixelBox> changed;
    std::size_t i = 0, j = 0, run = 0;
    while (i < before.size() && j < after.size()) {
        while (run < runs.size() && runs[run].afterBegin < j) ++run;
        if (run < runs.size() && runs[run].afterBegin == j && runs[run].beforeBegin == i && runs[run].length > 0) {
            i += runs[run].length;
            j += runs[run].length;
            continue;
        }
        if (before[i] == after[j]) {
            ++i;
            ++j;
            continue;
        }
        if (inPlace && before[i].sameButPixels(after[j])) {
            if (std::optional<PixelBox> part = inPlace(before[i], j)) {
                changed.push_back(*part);
                ++i;
                ++j;
                continue;
            }
        }
        std::size_t gone = 0, added = 0;
        for (std::size_t k = 1; k < kLookAhead && i + k < before.size(); ++k)
            if (before[i + k] == after[j]) {
                gone = k;
                break;
            }
        for (std::size_t k = 1; k < kLookAhead && j + k < after.size(); ++k)
            if (before[i] == after[j + k]) {
                added = k;
                break;
            }
        if (gone != 0 && (added == 0 || gone <= added)) {
            for (; gone > 0; --gone) changed.push_back(before[i++].box);
        } else if (added != 0) {
            for (; added > 0; --added) changed.push_back(after[j++].box);
        } else {
            changed.push_back(before[i++].box);
            changed.push_back(after[j++].box);
        }
    }
    for (; i < before.size(); ++i) changed.push_back(before[i].box);
    for (; j < after.size(); ++j) changed.push_back(after[j].box);
    changed.erase(std::remove_if(changed.begin(), changed.end(), [](const PixelBox& b) { return b.empty(); }),
                  changed.end());
    return changed;
}

FrameComposer::FrameComposer(int width, int height) : frame_(std::max(width, 0), std::max(height, 0)) {}

PixelBox FrameComposer::damageBounds() const {
    if (damage_.empty()) return {};
    PixelBox b = damage_.front();
    for (const PixelBox& d : damage_) {
        b.left = std::min(b.left, d.left);
        b.top = std::min(b.top, d.top);
        b.right = std::max(b.right, d.right);
        b.bottom = std::max(b.bottom, d.bottom);
    }
    return b;
}

std::vector<PixelBox> FrameComposer::changedSinceLastCompose(const std::vector<TextureQuad>& quads,
                                                           const std::vector<DrawRecord>& records,
                                                           const std::vector<EqualRun>& runs) const {
    // A picture drawn into since the last frame (a render target) but shown the same way
    // redraws only where its pixels changed.
    auto inPlace = [&](const DrawRecord& before, std::size_t k) -> std::optional<PixelBox> {
        const TextureQuad& q = quads[k];
        if (!q.texture) return std::nullopt;
        std::optional<PixelBox> changed = q.texture->changedSince(before.textureVersion);
        if (!changed) return std::nullopt;
        return boxOfTexturePixels(q, *changed, records[k].box, frame_.height);
    };
    return changedBoxes(drawn_, records, inPlace, runs);
}

/// Appends what a node draws to the draw list being recorded, with its records.
class FrameComposer::Recorder : public Canvas {
public:
    Recorder(std::vector<TextureQuad>& quads, std::vector<DrawRecord>& records, int width, int height)
        : quads_(quads), records_(records), width_(width), height_(height) {}
    void drawTexture(const TextureQuad& quad) override {
        quads_.push_back(quad);
        records_.push_back(recordOf(quad, width_, height_));
    }

private:
    std::vector<TextureQuad>& quads_;
    std::vector<DrawRecord>& records_;
    int width_, height_;
};

const FrameComposer::SubtreeEntry* FrameComposer::reusable(const Node& node, const AffineTransform& parentToCanvas) const {
    const auto found = entryOf_.find(node.serial());
    if (found == entryOf_.end()) return nullptr;
    const SubtreeEntry& e = entries_[found->second];
    if (e.stamp != node.drawStamp() || !(e.parentToCanvas == parentToCanvas)) return nullptr;
    // A picture drawn into in place (a render target, or a sprite showing one) changes no stamp:
    // such a subtree is recorded again, and the diff finds which of its pixels changed.
    for (std::size_t k = e.firstQuad; k < e.endQuad; ++k)
        if (quads_[k].texture && quads_[k].texture->version() != drawn_[k].textureVersion) return nullptr;
    return &e;
}

void FrameComposer::recordSubtree(const Node& node, const AffineTransform& parentToCanvas, Recorder& recorder) {
    // The order of Node::visit: hidden nodes draw nothing, children with z < 0 come before the
    // node's own content, the others after it.
    if (!node.isVisible()) return;
    if (const SubtreeEntry* kept = reusable(node, parentToCanvas)) {
        const std::size_t quadShift = nextQuads_.size() - kept->firstQuad;
        const std::size_t firstEntry = static_cast<std::size_t>(kept - entries_.data());
        const std::size_t entryShift = nextEntries_.size() - firstEntry;
        kept_.push_back({nextQuads_.size(), kept->firstQuad, kept->endQuad - kept->firstQuad});
        nextQuads_.insert(nextQuads_.end(), quads_.begin() + kept->firstQuad, quads_.begin() + kept->endQuad);
        nextRecords_.insert(nextRecords_.end(), drawn_.begin() + kept->firstQuad, drawn_.begin() + kept->endQuad);
        for (std::size_t k = firstEntry; k < kept->endEntry; ++k) {
            SubtreeEntry e = entries_[k];
            e.firstQuad += quadShift, e.endQuad += quadShift, e.endEntry += entryShift;
            nextEntries_.push_back(e);
        }
        return;
    }
    const std::size_t self = nextEntries_.size();
    nextEntries_.push_back({node.serial(), node.drawStamp(), parentToCanvas, nextQuads_.size(), 0, 0});
    const AffineTransform toCanvas = parentToCanvas.concat(node.nodeToParentTransform());
    const auto& children = node.getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) recordSubtree(*children[i], toCanvas, recorder);
    node.draw(recorder, toCanvas);
    for (; i < children.size(); ++i) recordSubtree(*children[i], toCanvas, recorder);
    nextEntries_[self].endQuad = nextQuads_.size();
    nextEntries_[self].endEntry = nextEntries_.size();
}

const std::vector<PixelBox>& FrameComposer::compose(const Node& root) {
    damage_.clear();
    if (frame_.empty()) return damage_;
    // The whole scene as it was (the usual frame of a still screen): nothing to record, compare or
    // redraw, and the records kept stay as they are.
    if (valid_ && root.isVisible() && !entries_.empty() && entries_.front().serial == root.serial() &&
        reusable(root, AffineTransform::identity()) == &entries_.front())
        return damage_;
    nextQuads_.clear();
    nextRecords_.clear();
    nextEntries_.clear();
    kept_.clear();
    Recorder recorder(nextQuads_, nextRecords_, frame_.width, frame_.height);
    recordSubtree(root, AffineTransform::identity(), recorder);

    pixman_region32_t region;
    if (!valid_) {
        initRegion(region, {{0, 0, frame_.width, frame_.height}});
    } else {
        const std::vector<PixelBox> changed = changedSinceLastCompose(nextQuads_, nextRecords_, kept_);
        initDamageRegion(region, changed, frame_.width, frame_.height);
    }
    quads_.swap(nextQuads_);
    drawn_.swap(nextRecords_);
    entries_.swap(nextEntries_);
    entryOf_.clear();
    for (std::size_t k = 0; k < entries_.size(); ++k) entryOf_.emplace(entries_[k].serial, k);
    valid_ = true;
    const std::vector<TextureQuad>& quads = quads_;

    int count = 0;
    const pixman_box32_t* rects = pixman_region32_rectangles(&region, &count);
    for (int k = 0; k < count; ++k) damage_.push_back({rects[k].x1, rects[k].y1, rects[k].x2, rects[k].y2});
    // The damaged region is cleared within the clip, unless the first picture drawn is opaque over
    // the whole frame (a screen's background) and so replaces every pixel the clear would.
    if (count > 0) drawClipped(quads, drawn_, region, frame_, true, bands_);
    pixman_region32_fini(&region);
    return damage_;
}

bool FrameComposer::drawFromFrame(const std::vector<TextureQuad>& quads, Image& target) const {
    if (!valid_ || frame_.empty() || target.width != frame_.width || target.height != frame_.height) return false;
    // The frame starts from opaque black, a picture drawn into from whatever it held: the two agree
    // only where the first quad replaces every pixel. Then a pixel outside every changed box is
    // drawn by the same records in the same order as in the frame, and the frame already holds it.
    if (quads.empty() || !PixmanCanvas::replacesEveryPixel(quads.front(), frame_.width, frame_.height)) return false;
    const std::vector<DrawRecord> records = recordsOf(quads, frame_.width, frame_.height);
    target.pixels = frame_.pixels;
    const std::vector<PixelBox> changed = changedSinceLastCompose(quads, records);
    pixman_region32_t region;
    initDamageRegion(region, changed, frame_.width, frame_.height);
    if (pixman_region32_not_empty(&region)) drawClipped(quads, records, region, target, false, bands_);
    pixman_region32_fini(&region);
    return true;
}

PixelBox drawQuadsInto(const std::vector<TextureQuad>& quads, Image& target) {
    if (quads.empty() || target.empty()) return {};
    const std::vector<DrawRecord> records = recordsOf(quads, target.width, target.height);
    pixman_region32_t region;
    pixman_region32_init_rect(&region, 0, 0, static_cast<unsigned>(target.width), static_cast<unsigned>(target.height));
    std::vector<PixelBox> touched;
    drawClipped(quads, records, region, target, false, 0, &touched);
    pixman_region32_fini(&region);
    PixelBox all;
    for (const PixelBox& box : touched) all = unite(all, box);
    return all;
}

}  // namespace engine
