// FrameComposer: records the draw list, diffs it against the last frame's and redraws the damaged
// region with pixman's clip. The region is cleared to opaque black first, exactly as a full redraw
// starts, so a damaged pixel ends up as a full redraw would leave it.
#include "engine/render/frame_composer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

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

/// A picture's pixels as drawn wholly from a list of draws: the version they were left at.
struct ProducedPixels {
    uint64_t version = 0;
    std::vector<DrawRecord> records;
};

/// Render targets' productions by texture id. Pictures are drawn into and frames recorded on the
/// game's thread; the lock keeps a stray other thread from tearing the table. Both live to the
/// end of the process: a target held by a static may go after static destructors have run.
std::mutex& producedLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::unordered_map<uint64_t, ProducedPixels>& producedPixels() {
    static auto* table = new std::unordered_map<uint64_t, ProducedPixels>;
    return *table;
}

/// Whether `q` lays its whole texture pixel for pixel over a frame of the texture's own size, as
/// it stands (no tint, opacity, mirror or blend other than the normal one): then it shows what its
/// pixels were produced from exactly.
bool liesExactlyOverFrame(const TextureQuad& q, int width, int height) {
    if (!q.texture || q.texture->width() != width || q.texture->height() != height) return false;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return q.source == Rect(0, 0, w, h) && q.dest == Size{w, h} && q.toCanvas == AffineTransform::identity() &&
           !q.flipX && q.opacity == 255 && q.color == Color3B{} && q.blend == kBlendOver;
}

/// The record `q` would have had with its texture at `version` (without reading the texture, which
/// may be gone).
DrawRecord plainRecordOf(const TextureQuad& q, uint64_t textureId, uint64_t version, int width, int height) {
    TextureQuad bare = q;
    bare.texture = nullptr;
    DrawRecord r = recordOf(bare, width, height);
    r.textureId = textureId;
    r.textureVersion = version;
    return r;
}

/// The index of the last quad that replaces every pixel of the frame (0 when none does): nothing
/// drawn before it shows.
template <typename Notes>
std::size_t lastCover(const Notes& notes) {
    for (std::size_t k = notes.size(); k > 0; --k)
        if (notes[k - 1].coversFrame) return k - 1;
    return 0;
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

namespace {

/// `changedBoxes` of the lists from `beforeBegin` and `afterBegin` on, each a record that replaces
/// every pixel (or the start): what is drawn before it does not show.
/// Records known to draw nothing (by index), which may go unmatched without damage.
using DrawsNothing = std::function<bool(std::size_t)>;

std::vector<PixelBox> changedBoxesFrom(const std::vector<DrawRecord>& before, std::size_t beforeBegin,
                                       const std::vector<DrawRecord>& after, std::size_t afterBegin,
                                       const InPlaceChange& inPlace, const std::vector<EqualRun>& runs,
                                       const DrawsNothing& beforeNothing = nullptr,
                                       const DrawsNothing& afterNothing = nullptr) {
    // Any order-keeping matching is correct: a pixel outside every unmatched box is covered by the
    // same matched records, in the same order, before and after. Greedy with a short look-ahead
    // finds the usual cases (nothing changed, a few records changed, some appeared or went); a
    // run known to be equal is matched whole when both sides reach its start together.
    std::vector<PixelBox> changed;
    std::size_t i = beforeBegin, j = afterBegin, run = 0;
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
        // A record that draws nothing leaves no pixel of its own to compare.
        if (beforeNothing && beforeNothing(i)) {
            ++i;
            continue;
        }
        if (afterNothing && afterNothing(j)) {
            ++j;
            continue;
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
    for (; i < before.size(); ++i)
        if (!(beforeNothing && beforeNothing(i))) changed.push_back(before[i].box);
    for (; j < after.size(); ++j)
        if (!(afterNothing && afterNothing(j))) changed.push_back(after[j].box);
    changed.erase(std::remove_if(changed.begin(), changed.end(), [](const PixelBox& b) { return b.empty(); }),
                  changed.end());
    return changed;
}

}  // namespace

std::vector<PixelBox> changedBoxes(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after,
                                   const InPlaceChange& inPlace, const std::vector<EqualRun>& runs) {
    return changedBoxesFrom(before, 0, after, 0, inPlace, runs);
}

std::vector<DrawRecord> drawRecordsOf(const std::vector<TextureQuad>& quads, int width, int height) {
    return recordsOf(quads, width, height);
}

void rememberProducedPixels(const Texture& texture, std::vector<DrawRecord> records) {
    const std::lock_guard<std::mutex> lock(producedLock());
    producedPixels()[texture.id()] = {texture.version(), std::move(records)};
}

void forgetProducedPixels(const Texture& texture) {
    const std::lock_guard<std::mutex> lock(producedLock());
    producedPixels().erase(texture.id());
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
                                                           const std::vector<QuadNote>& notes,
                                                           const std::vector<EqualRun>& runs) const {
    // A picture drawn into since the last frame (a render target) but shown the same way
    // redraws only where its pixels changed. Records standing in for a picture (its quad first)
    // describe other textures: not asked.
    auto inPlace = [&](const DrawRecord& before, std::size_t k) -> std::optional<PixelBox> {
        const TextureQuad& q = quads[k];
        if (!q.texture || notes[k].standIns > 0) return std::nullopt;
        std::optional<PixelBox> changed = q.texture->changedSince(before.textureVersion);
        if (!changed) return std::nullopt;
        return boxOfTexturePixels(q, *changed, records[k].box, frame_.height);
    };
    const std::size_t afterBegin = lastCover(notes);
    // A picture the last frame counted as the draws it was produced from, now shown as itself (it
    // was drawn into since): compared as the picture it was then, so that only its changed pixels
    // are redrawn rather than all of it.
    std::vector<uint64_t> standInFor;
    for (const QuadNote& n : notes_)
        if (n.standIns > 0) standInFor.push_back(n.standInFor);
    const bool collapse = !standInFor.empty() && std::any_of(records.begin(), records.end(), [&](const DrawRecord& r) {
        return std::find(standInFor.begin(), standInFor.end(), r.textureId) != standInFor.end();
    });
    const DrawsNothing afterNothing = [&](std::size_t k) { return notes[k].drawsNothing; };
    if (!collapse) {
        const DrawsNothing beforeNothing = [&](std::size_t k) { return notes_[k].drawsNothing; };
        return changedBoxesFrom(drawn_, lastCover(notes_), records, afterBegin, inPlace, runs, beforeNothing,
                                afterNothing);
    }
    std::vector<DrawRecord> before;
    std::vector<bool> nothing;
    before.reserve(drawn_.size());
    std::size_t beforeBegin = 0;
    for (std::size_t k = 0; k < drawn_.size(); ++k) {
        const QuadNote& n = notes_[k];
        // The picture itself is not known to replace every pixel (its records were).
        if (n.coversFrame && n.standIns == 0) beforeBegin = before.size();
        nothing.push_back(n.drawsNothing);
        if (n.standIns == 0) {
            before.push_back(drawn_[k]);
            continue;
        }
        before.push_back(plainRecordOf(quads_[k], n.standInFor, n.shownVersion, frame_.width, frame_.height));
        k += n.standIns - 1;
    }
    // The kept runs count the last frame's records as they were: without them, equal records are
    // found by comparing.
    return changedBoxesFrom(before, beforeBegin, records, afterBegin, inPlace, {},
                            [&](std::size_t k) { return static_cast<bool>(nothing[k]); }, afterNothing);
}

void FrameComposer::appendQuad(const TextureQuad& quad, std::vector<TextureQuad>& quads, std::vector<DrawRecord>& records,
                               std::vector<QuadNote>& notes) const {
    const int width = frame_.width, height = frame_.height;
    bool blank = false;
    if (liesExactlyOverFrame(quad, width, height)) {
        // Its pixels are what its producing draws leave (opaque, the first replacing every pixel),
        // so drawing it gives what drawing those would: counted as them, it matches a frame that
        // draws the same beneath. The quad draws the picture; the others draw nothing.
        const std::lock_guard<std::mutex> lock(producedLock());
        const auto found = producedPixels().find(quad.texture->id());
        const bool known = found != producedPixels().end() && found->second.version == quad.texture->version();
        blank = known && found->second.records.empty();
        if (known && !blank) {
            const std::vector<DrawRecord>& standIns = found->second.records;
            records.insert(records.end(), standIns.begin(), standIns.end());
            quads.push_back(quad);
            quads.insert(quads.end(), standIns.size() - 1, TextureQuad{});
            notes.push_back({quad.texture->version(), quad.texture->id(), static_cast<uint32_t>(standIns.size()), true});
            notes.insert(notes.end(), standIns.size() - 1, QuadNote{});
            return;
        }
    }
    records.push_back(recordOf(quad, width, height));
    const DrawRecord& r = records.back();
    QuadNote note;
    note.shownVersion = r.textureVersion;
    // Only a quad boxing the whole frame can replace it; most do not, and are not asked further.
    note.coversFrame = r.box.left == 0 && r.box.top == 0 && r.box.right == width && r.box.bottom == height &&
                       PixmanCanvas::replacesEveryPixel(quad, width, height);
    note.drawsNothing = blank;
    quads.push_back(quad);
    notes.push_back(note);
}

/// Appends what a node draws to the draw list being recorded, with its records.
class FrameComposer::Recorder : public Canvas {
public:
    explicit Recorder(FrameComposer& frame) : frame_(frame) {}
    void drawTexture(const TextureQuad& quad) override {
        frame_.appendQuad(quad, frame_.nextQuads_, frame_.nextRecords_, frame_.nextNotes_);
    }

private:
    FrameComposer& frame_;
};

const FrameComposer::SubtreeEntry* FrameComposer::reusable(const Node& node, const AffineTransform& parentToCanvas) const {
    const auto found = entryOf_.find(node.serial());
    if (found == entryOf_.end()) return nullptr;
    const SubtreeEntry& e = entries_[found->second];
    if (e.stamp != node.drawStamp() || !(e.parentToCanvas == parentToCanvas)) return nullptr;
    // A picture drawn into in place (a render target, or a sprite showing one) changes no stamp:
    // such a subtree is recorded again, and the diff finds which of its pixels changed.
    for (std::size_t k = e.firstQuad; k < e.endQuad; ++k)
        if (quads_[k].texture && quads_[k].texture->version() != notes_[k].shownVersion) return nullptr;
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
        nextNotes_.insert(nextNotes_.end(), notes_.begin() + kept->firstQuad, notes_.begin() + kept->endQuad);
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
    nextNotes_.clear();
    nextEntries_.clear();
    kept_.clear();
    Recorder recorder(*this);
    recordSubtree(root, AffineTransform::identity(), recorder);

    pixman_region32_t region;
    if (!valid_) {
        initRegion(region, {{0, 0, frame_.width, frame_.height}});
    } else {
        const std::vector<PixelBox> changed = changedSinceLastCompose(nextQuads_, nextRecords_, nextNotes_, kept_);
        initDamageRegion(region, changed, frame_.width, frame_.height);
    }
    quads_.swap(nextQuads_);
    drawn_.swap(nextRecords_);
    notes_.swap(nextNotes_);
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
    // Recorded as a compose records them, so that a picture the frame counts as its producing draws
    // matches here too.
    std::vector<TextureQuad> listed;
    std::vector<DrawRecord> records;
    std::vector<QuadNote> notes;
    listed.reserve(quads.size());
    records.reserve(quads.size());
    notes.reserve(quads.size());
    for (const TextureQuad& q : quads) appendQuad(q, listed, records, notes);
    target.pixels = frame_.pixels;
    const std::vector<PixelBox> changed = changedSinceLastCompose(listed, records, notes);
    pixman_region32_t region;
    initDamageRegion(region, changed, frame_.width, frame_.height);
    if (pixman_region32_not_empty(&region)) drawClipped(listed, records, region, target, false, bands_);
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
