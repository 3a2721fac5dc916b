// The drawing table: one entry per asset file that artgen makes, keyed by the asset's file name.
// A picture entry draws with cairo into a surface of its own size; a text entry holds a file's
// content; a copy entry names a committed file. Each art_*.cpp registers its own entries.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>

namespace artgen {

/// Draws one picture into a cleared surface of width x height pixels.
using DrawFn = std::function<void(cairo_t* cr, double width, double height)>;

struct ArtEntry {
    enum class Kind { Png, Jpeg, Text, Copy };
    Kind kind = Kind::Png;
    int width = 0;
    int height = 0;
    DrawFn draw;
    std::string text;        // Text: the file's content
    std::string sourceName;  // Copy: the file's name in the sounds folder
};

class ArtTable {
public:
    /// A picture; the kind (PNG or JPEG) follows the name's extension.
    void picture(const std::string& name, int width, int height, DrawFn draw);
    void text(const std::string& name, std::string content);
    void copy(const std::string& name, std::string sourceName);

    const std::map<std::string, ArtEntry>& entries() const { return entries_; }
    /// Names registered twice (a mistake in a registration file).
    const std::map<std::string, int>& duplicates() const { return duplicates_; }

private:
    void add(const std::string& name, ArtEntry entry);
    std::map<std::string, ArtEntry> entries_;
    std::map<std::string, int> duplicates_;
};

// Registration, one function per art area.
void addUiArt(ArtTable& table);
void addBackgroundArt(ArtTable& table);
void addFaceArt(ArtTable& table);
void addSpaArt(ArtTable& table);
void addWardrobeArt(ArtTable& table);
void addParticleArt(ArtTable& table);
void addSounds(ArtTable& table);

/// `draw` shrunk about the picture's centre by `shrink` pixels at each edge (`margin` unless
/// given), and faded out across `margin` pixels inside a clear outermost pixel, so the picture ends
/// in transparent pixels: a picture laid over the character must never show the straight edge of
/// its box.
DrawFn clearOfEdges(DrawFn draw, double margin, double shrink = -1);

/// The whole table.
ArtTable buildArtTable();

/// Draws a picture entry into a new surface of its size (ARGB32 for PNG, RGB24 for JPEG, which
/// starts white). The caller destroys it.
cairo_surface_t* renderPicture(const ArtEntry& entry);

}  // namespace artgen
