// cairo drawing of the desktop overlays. cairo's ARGB32 is premultiplied like our frames, but a
// native-endian word (B, G, R, A in memory here): a finished overlay is stored once in the
// engine's pixel order.
#include "platform/desktop/overlay_painter.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/render/pixel_order.h"

namespace platform {

namespace {

// Paints each overlay into a fresh cairo ARGB32 surface and hands it to OverlayPicture, which
// copies the pixels into an engine::Image and destroys the surface, so compositing later needs no
// cairo. The paint functions share one scale, unitFor, and small helpers for rounded boxes and
// text. The font is state of the cairo context: setFont has to run before wrapText or centredText,
// since both measure with whatever font is current. paintMessageBox also returns its box and
// button rectangles, taken from the numbers it draws with.
constexpr const char* kFont = "DejaVu Sans";

/// Overlay sizes are given for the 768 x 1024 design space and scale with the frame.
double unitFor(int w, int h) { return std::min(w / 768.0, h / 1024.0); }

// Builds the path only; the caller fills it. The four quarter arcs run clockwise from the top
// right corner, and cairo joins each to the one before with a straight line, which makes the
// sides. Without the new sub-path, a line would also run from any earlier current point to the
// first arc.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& s) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // The advance, unlike the inked width, counts spaces too, so a candidate line is measured with
    // its gaps.
    return e.x_advance;
}

/// Draws `s` centred on x with its baseline at y.
void centredText(cairo_t* cr, const std::string& s, double cx, double baseline) {
    cairo_move_to(cr, cx - textWidth(cr, s) / 2, baseline);
    cairo_show_text(cr, s.c_str());
}

/// Splits `text` into lines no wider than `maxWidth` in the current font (words are kept whole
/// unless one alone is too wide).
std::vector<std::string> wrapText(cairo_t* cr, const std::string& text, double maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    // A newline ends the line even when it is empty, so "a\n\nb" gives "a", "" and "b". With `<=`,
    // empty text still passes through once, with an empty word.
    while (i <= text.size()) {
        std::size_t end = text.find_first_of(" \n", i);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(i, end - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // An empty line takes its first word unmeasured, so a word that is too wide gets a line to
        // itself instead of being cut.
        if (!line.empty() && textWidth(cr, candidate) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        if (end < text.size() && text[end] == '\n') {
            lines.push_back(line);
            line.clear();
        }
        i = end + 1;
    }
    // Empty text gives one empty line, so the result has at least one entry; a trailing newline
    // adds no further line.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

OverlayPicture::OverlayPicture(cairo_surface_t* surface, int x, int y) : x_(x), y_(y) {
    if (!surface) return;
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    picture_ = engine::Image(w, h);
    for (int sy = 0; sy < h && data; ++sy) {
        // Rows are found by cairo's stride, which may be more than 4 * w bytes.
        const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(sy) * stride);
        uint8_t* dst = picture_.row(sy);
        for (int sx = 0; sx < w; ++sx, dst += 4) {
            const uint32_t p = src[sx];
            // The word holds alpha in its top byte, then red, green and blue: 0x80402010 gives red
            // 0x40, green 0x20, blue 0x10 and alpha 0x80. Colours stay premultiplied.
            engine::storePixel(dst, static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                               static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24));
        }
    }
    // Last, because `data` points into the surface.
    cairo_surface_destroy(surface);
}

void OverlayPicture::compositeOnto(engine::Image& frame, engine::PixelBox within) const {
    engine::compositeOver(picture_, x_, y_, frame, within);
}

int bannerHeight(int frameWidth, int frameHeight) {
    // Rounded to the nearest pixel, with a floor of 24: a 768 x 1024 frame gives 90, while 192 x
    // 256 would give 23 and gets 24.
    return std::max(24, static_cast<int>(90 * unitFor(frameWidth, frameHeight) + 0.5));
}

OverlayPicture paintBanner(int frameWidth, int frameHeight, bool top) {
    const int h = bannerHeight(frameWidth, frameHeight);
    const double u = unitFor(frameWidth, frameHeight);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frameWidth, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 32 / 255.0, 36 / 255.0, 48 / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.45, 0.48, 0.56);
    cairo_set_line_width(cr, 2);
    // The line is 2 wide and centred one pixel in from the edge facing the game, so both its pixel
    // rows lie inside the strip.
    const double edge = top ? h - 1 : 1;
    cairo_move_to(cr, 0, edge);
    cairo_line_to(cr, frameWidth, edge);
    cairo_stroke(cr);
    // A small "AD" badge, then the label.
    setFont(cr, 22 * u, true);
    const double badgeW = 52 * u, badgeH = 30 * u, badgeX = 16 * u, badgeY = (h - badgeH) / 2;
    roundedRect(cr, badgeX, badgeY, badgeW, badgeH, 5 * u);
    cairo_set_source_rgb(cr, 0.98, 0.80, 0.20);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.12);
    centredText(cr, "AD", badgeX + badgeW / 2, badgeY + badgeH * 0.75);
    setFont(cr, 26 * u, false);
    cairo_set_source_rgb(cr, 0.86, 0.88, 0.92);
    centredText(cr, "Advert banner", frameWidth / 2.0, h * 0.62);
    cairo_destroy(cr);
    return OverlayPicture(surface, 0, top ? 0 : frameHeight - h);
}

MessageBoxOverlay paintMessageBox(int frameWidth, int frameHeight, const std::string& title, const std::string& text) {
    const double u = unitFor(frameWidth, frameHeight);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frameWidth, frameHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_paint(cr);

    const double boxW = std::min(frameWidth * 0.84, 600 * u);
    const double pad = 28 * u;
    // Title and text are wrapped before anything is drawn, because the line counts decide the box
    // height. Each is wrapped in the font it is drawn with later; different sizes here and below
    // would let lines overrun the box.
    setFont(cr, 30 * u, true);
    const auto titleLines = wrapText(cr, title, boxW - 2 * pad);
    setFont(cr, 24 * u, false);
    const auto textLines = wrapText(cr, text, boxW - 2 * pad);
    const double titleLine = 40 * u, textLine = 32 * u, buttonW = 150 * u, buttonH = 58 * u;
    // With one line each of title and text at 768 x 1024 this is 28 + 40 + 12 + 32 + 24 + 58 + 28
    // = 222, so boxY is 401. The drawing below advances y by the same steps, so a spacing changed
    // here must change there too.
    const double boxH = pad + titleLines.size() * titleLine + 12 * u + textLines.size() * textLine + 24 * u + buttonH + pad;
    const double boxX = (frameWidth - boxW) / 2, boxY = (frameHeight - boxH) / 2;

    roundedRect(cr, boxX, boxY, boxW, boxH, 18 * u);
    cairo_set_source_rgb(cr, 0.98, 0.97, 0.99);
    cairo_fill(cr);

    double y = boxY + pad;
    setFont(cr, 30 * u, true);
    cairo_set_source_rgb(cr, 0.16, 0.10, 0.22);
    for (const auto& line : titleLines) {
        y += titleLine;
        // y is already at the bottom of the line; the baseline sits above it to leave room for
        // descenders.
        centredText(cr, line, frameWidth / 2.0, y - 10 * u);
    }
    y += 12 * u;
    setFont(cr, 24 * u, false);
    cairo_set_source_rgb(cr, 0.25, 0.22, 0.30);
    for (const auto& line : textLines) {
        y += textLine;
        centredText(cr, line, frameWidth / 2.0, y - 8 * u);
    }
    // y is now the button's top: 537 in the example of one line each, which leaves the 28 of
    // padding under the button.
    y += 24 * u;

    const double buttonX = (frameWidth - buttonW) / 2;
    roundedRect(cr, buttonX, y, buttonW, buttonH, 12 * u);
    cairo_set_source_rgb(cr, 0.80, 0.25, 0.55);
    cairo_fill(cr);
    setFont(cr, 28 * u, true);
    cairo_set_source_rgb(cr, 1, 1, 1);
    centredText(cr, "OK", frameWidth / 2.0, y + buttonH * 0.68);
    // This drops only the context's hold on the surface; the reference from its creation is
    // released by OverlayPicture.
    cairo_destroy(cr);

    MessageBoxOverlay overlay;
    overlay.picture = OverlayPicture(surface, 0, 0);
    overlay.box = {static_cast<int>(boxX), static_cast<int>(boxY), static_cast<int>(boxW), static_cast<int>(boxH)};
    // Fractions are cut off to give whole pixels for hit tests, so the rectangle can differ from
    // the drawn button by less than a pixel on each value.
    overlay.okButton = {static_cast<int>(buttonX), static_cast<int>(y), static_cast<int>(buttonW), static_cast<int>(buttonH)};
    return overlay;
}

OverlayPicture paintAdvert(int frameWidth, int frameHeight) {
    const double u = unitFor(frameWidth, frameHeight);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frameWidth, frameHeight);
    cairo_t* cr = cairo_create(surface);
    // Not quite opaque: about 6 % of the game's picture shows through.
    cairo_set_source_rgba(cr, 0.06, 0.06, 0.08, 0.94);
    cairo_paint(cr);
    setFont(cr, 52 * u, true);
    cairo_set_source_rgb(cr, 1, 1, 1);
    centredText(cr, "Video advert", frameWidth / 2.0, frameHeight / 2.0);
    setFont(cr, 22 * u, false);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.75);
    centredText(cr, "placeholder: closes by itself, or click", frameWidth / 2.0, frameHeight / 2.0 + 50 * u);
    cairo_destroy(cr);
    return OverlayPicture(surface, 0, 0);
}

}  // namespace platform
