// Writing cairo surfaces to disk fast: PNG through libpng at zlib level 1 with the SUB filter
// (straight alpha, as PNG wants), JPEG through TurboJPEG.
#pragma once

#include <cairo.h>

#include <string>

namespace artgen {

/// An ARGB32 surface as an RGBA PNG; false on any failure.
bool writePng(cairo_surface_t* surface, const std::string& path);
/// An RGB24 or ARGB32 surface as an opaque JPEG; false on any failure.
bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality = 88);

}  // namespace artgen
