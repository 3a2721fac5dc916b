// FrameComposer: a window's frame that keeps its pixels between frames and redraws only where
// the picture changed. Each compose records what the scene graph draws (one record per textured
// quad: its screen box and everything that decides its pixels), matches it in order against the
// last frame's records, and redraws the whole draw list clipped to the boxes of the records that
// did not match. Leans on the pixman canvas; knows nothing of particular nodes, so every node
// that draws through the canvas is tracked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/blend.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/pixel_box.h"

namespace engine {

class Node;

/// One textured quad as a frame remembers it. Two equal records draw the same pixels.
struct DrawRecord {
    /// Pixels the quad may touch (clipped to the frame), with a margin for bilinear sampling.
    PixelBox box;
    uint64_t textureId = 0;
    uint64_t textureVersion = 0;
    Rect source;
    Size dest;
    AffineTransform toCanvas;
    bool flipX = false;
    uint8_t opacity = 255;
    Color3B color;
    BlendFunc blend;
    bool operator==(const DrawRecord& other) const;
    /// Drawn the same way from the same texture, whose pixels may differ.
    bool sameButPixels(const DrawRecord& other) const;
};

/// The pixels a record drawn in the same way as before may now draw differently because its
/// texture's pixels changed in place: (the record before, the index of the record after) -> a box,
/// or nothing when that is not known.
using InPlaceChange = std::function<std::optional<PixelBox>(const DrawRecord&, std::size_t)>;

/// Pixel boxes (top-left origin) whose union changed, from two draw lists in drawing order. Records
/// matched in order on both sides leave their pixels alone; every other record's box is damaged,
/// except that a record which differs from its predecessor only in its texture's version damages
/// what `inPlace` says (when it knows).
std::vector<PixelBox> changedBoxes(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after,
                                   const InPlaceChange& inPlace = nullptr);

/// Records known to be equal without comparing them: after[afterBegin + k] == before[beforeBegin + k]
/// for k < length (a subtree's records kept from the last frame).
struct EqualRun {
    std::size_t afterBegin = 0, beforeBegin = 0, length = 0;
};
/// `changedBoxes`, taking the runs (in increasing order of `afterBegin`) as matched wherever the
/// in-order matching reaches one at its start on both sides.
std::vector<PixelBox> changedBoxes(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after,
                                   const InPlaceChange& inPlace, const std::vector<EqualRun>& runs);

/// The records of `quads` drawn into a picture of `width` x `height` pixels (window space).
std::vector<DrawRecord> drawRecordsOf(const std::vector<TextureQuad>& quads, int width, int height);

/// Remembers that `texture`'s pixels, as they are now (its current version), were wholly produced
/// by drawing `records` (window space, the texture's own size) into it, the first replacing every
/// pixel and all of them with the normal blend, so the pixels are opaque. A frame of that size that
/// shows the texture exactly over itself then counts it as those draws: a refill that draws again
/// what the frame already shows beneath damages nothing. Any later change of the pixels voids it.
/// With no records: every pixel is transparent (a fresh target), so showing it draws nothing.
void rememberProducedPixels(const Texture& texture, std::vector<DrawRecord> records);
/// Forgets what `texture`'s pixels were produced from (the texture goes away).
void forgetProducedPixels(const Texture& texture);

/// Draws `quads` (in drawing order, window space) into the whole of `target`, over what it holds,
/// with the pixels a canvas drawing them one by one would give, in bands on the worker pool's
/// threads. Returns the box of the pixels the draws wrote (empty when they wrote none), as the
/// canvas's touched box.
PixelBox drawQuadsInto(const std::vector<TextureQuad>& quads, Image& target);

class FrameComposer {
public:
    /// A frame of `width` x `height` pixels; the first compose draws all of it.
    FrameComposer(int width = 0, int height = 0);

    /// Brings the frame up to date with `root` (window (0, 0) is the frame's bottom-left corner):
    /// cleared to opaque black and drawn where something changed, untouched elsewhere. Returns the
    /// damaged boxes (disjoint, top-left origin), empty when nothing changed.
    const std::vector<PixelBox>& compose(const Node& root);
    /// Draws `quads` (a draw list recorded now, in drawing order, in window space) into `target`, a
    /// picture of the frame's size, starting from a copy of this frame and redrawing only where the
    /// list draws differently from the last compose; the result equals drawing the list into
    /// `target` quad by quad. Returns false, leaving `target` as it was, when the frame cannot
    /// serve: not composed since it was made or invalidated, another size, or a list whose first
    /// quad does not replace every pixel (what the target held would then show through).
    bool drawFromFrame(const std::vector<TextureQuad>& quads, Image& target) const;
    /// The frame redrawn whole at the next compose (after its pixels were changed by others).
    void invalidate() { valid_ = false; }
    /// Draws every later redraw in `bands` horizontal bands on the worker pool's threads; 0 (the
    /// default) picks as many as the damaged area pays for, up to the pool's thread count. The
    /// pixels are the same for any count.
    void setBands(int bands) { bands_ = std::max(bands, 0); }

    const Image& frame() const { return frame_; }
    /// What the last compose redrew.
    const std::vector<PixelBox>& damage() const { return damage_; }
    /// The union of the last damage as one box (empty when none).
    PixelBox damageBounds() const;

private:
    /// What the frame keeps beside each quad's record: the version of the quad's own texture
    /// when recorded (a picture counted as its producing draws has their records, which carry
    /// their textures' versions), whether the quad replaces every pixel of the frame, and for
    /// the first record of such a picture's draws (whose quad is the picture's own), the picture's
    /// texture id and how many records stand in for it.
    struct QuadNote {
        uint64_t shownVersion = 0;
        uint64_t standInFor = 0;
        uint32_t standIns = 0;
        bool coversFrame = false;
        /// A wholly transparent picture: it leaves every pixel as it is.
        bool drawsNothing = false;
    };
    /// What the frame remembers of one visible node's subtree: the stamp and placement it was
    /// recorded with, its quads (and records) [firstQuad, endQuad) and, in the same pre-order, the
    /// entries of its visible descendants up to endEntry.
    struct SubtreeEntry {
        uint64_t serial = 0;
        uint64_t stamp = 0;
        AffineTransform parentToCanvas;
        std::size_t firstQuad = 0, endQuad = 0, endEntry = 0;
    };
    class Recorder;

    /// The boxes where `quads` (with their `records`) draw differently from the last compose.
    std::vector<PixelBox> changedSinceLastCompose(const std::vector<TextureQuad>& quads,
                                                  const std::vector<DrawRecord>& records,
                                                  const std::vector<QuadNote>& notes,
                                                  const std::vector<EqualRun>& runs = {}) const;
    /// Appends `quad` to a draw list with its records and notes: one record, or a picture's
    /// producing draws standing in for it (the quad itself first, then quads that draw nothing).
    void appendQuad(const TextureQuad& quad, std::vector<TextureQuad>& quads, std::vector<DrawRecord>& records,
                    std::vector<QuadNote>& notes) const;
    /// Records `node`'s subtree as Node::visit draws it, keeping the last frame's records of every
    /// subtree whose stamp, placement and texture versions are as they were.
    void recordSubtree(const Node& node, const AffineTransform& parentToCanvas, Recorder& recorder);
    /// The last frame's entry for `node`, when its records can be kept as they are.
    const SubtreeEntry* reusable(const Node& node, const AffineTransform& parentToCanvas) const;

    Image frame_;
    bool valid_ = false;
    int bands_ = 0;
    /// The last compose's draw list, its records and the subtrees they came from.
    std::vector<TextureQuad> quads_;
    std::vector<DrawRecord> drawn_;
    std::vector<QuadNote> notes_;
    std::vector<SubtreeEntry> entries_;
    std::unordered_map<uint64_t, std::size_t> entryOf_;  // serial -> index in entries_
    /// The draw list being recorded (kept for its storage).
    std::vector<TextureQuad> nextQuads_;
    std::vector<DrawRecord> nextRecords_;
    std::vector<QuadNote> nextNotes_;
    std::vector<SubtreeEntry> nextEntries_;
    std::vector<EqualRun> kept_;
    std::vector<PixelBox> damage_;
};

}  // namespace engine
