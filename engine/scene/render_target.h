// RenderTarget: an off-screen W x H RGBA picture that nodes are drawn into (begin, draw, end,
// never cleared implicitly), shown in the scene as a node, and saved as a PNG with alpha.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/frame_composer.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

class RenderTarget : public Node {
public:
    /// A fully transparent target of w x h pixels, anchor (0.5, 0.5).
    static std::shared_ptr<RenderTarget> create(int width, int height);
    /// A target over `pixels` as they are (pass a transparent picture for a fresh target), e.g.
    /// reused pixels from the picture saver.
    static std::shared_ptr<RenderTarget> createWithPixels(Image pixels);
    /// A target of w x h pixels will be made soon (by the next screen): has its pixel memory
    /// mapped in ahead, off this thread, so that making it costs no page faults then.
    static void mapPixelsAhead(int width, int height);
    RenderTarget(int width, int height);
    explicit RenderTarget(Image pixels);
    ~RenderTarget() override;

    const char* typeName() const override { return "RenderTarget"; }

    /// Starts drawing into the target; nothing is cleared. A session whose first draw replaces
    /// every pixel (an opaque picture over the whole target, the normal blend, every channel
    /// writable) and whose draws all use the normal blend leaves pixels wholly produced by those
    /// draws: a frame showing the target exactly over itself counts it as them, so a refill that
    /// draws again what the frame shows beneath changes nothing on the screen.
    void begin();
    /// Draws `node` and its children where they stand on the screen (window space maps onto the
    /// target's pixels), honouring the colour mask. Only between begin and end. A node that holds
    /// this target itself reads the very pixels being written.
    void drawNode(const Node& node);
    /// Draws `nodes` in order, as one `drawNode` each would, into a target whose pixels they are
    /// all to replace (a capture of the screen, its background first). Starts from the frame the
    /// front end shows where the nodes draw what it shows, so a capture costs what differs from
    /// the screen rather than a whole frame; the pixels are the same either way.
    void drawNodes(const std::vector<const Node*>& nodes);
    void end();
    /// Fills the whole target with one colour (straight alpha).
    void clear(float r, float g, float b, float a);

    const Image& image() const { return texture_->image(); }
    int pixelWidth() const { return texture_->width(); }
    int pixelHeight() const { return texture_->height(); }

    /// Saves as PNG with alpha into the writable directory under `fileName`. The file appears whole
    /// or not at all; false when it could not be written (the old file then stays as it was).
    bool saveToFile(const std::string& fileName) const;
    /// Hands the pixels over without a copy (a window-sized copy costs a good part of a frame),
    /// leaving the target with an empty picture: for a target drawn once and then given to the
    /// picture saver.
    Image takeImage();

    void draw(Canvas& canvas, const AffineTransform& toCanvas) const override;

private:
    /// The pixels live in the texture the target is shown through: drawing writes them in place
    /// and drops the texture's resampled copies, so showing a changed target copies nothing.
    std::shared_ptr<Texture> texture_;
    bool drawing_ = false;
    /// Whether the session's draws so far wholly produce the pixels, and their records.
    bool sessionStarted_ = false;
    bool producing_ = false;
    std::vector<DrawRecord> produced_;

    /// Follows the session's production through one draw of `quads` (none: a masked draw).
    void noteDraw(const std::vector<TextureQuad>& quads, bool masked);
};

}  // namespace engine
