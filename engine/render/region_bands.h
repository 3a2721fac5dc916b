// Horizontal bands of a pixman region, for drawing one region on several threads: each band is
// the region cut to a run of whole rows, the bands cost about the same to draw, and together they
// are the region exactly, each pixel in one band.
#pragma once

#include <pixman.h>

#include <vector>

#include "engine/render/pixel_box.h"

namespace engine {

/// The region's pixel count.
long long regionArea(const pixman_region32_t& region);

/// The rows where `region` is cut into at most `count` bands of about equal cost: a sorted list of
/// row numbers starting at the region's top and ending at its bottom (so one band fewer than
/// entries); fewer bands when the region has fewer rows. Empty for an empty region. A band's cost
/// is its area, plus `drawCost` for each of `draws` (boxes of draws, each cost spread over its
/// rows), so that a band dense with small draws (a spray) gets fewer rows.
std::vector<int> bandRows(const pixman_region32_t& region, int count, const std::vector<PixelBox>& draws = {},
                          long long drawCost = 0);

/// The bands themselves: `region` cut to each run of rows [rows[k], rows[k + 1]) of bandRows.
class RegionBands {
public:
    RegionBands(const pixman_region32_t& region, int count, const std::vector<PixelBox>& draws = {},
                long long drawCost = 0);
    ~RegionBands();
    RegionBands(const RegionBands&) = delete;
    RegionBands& operator=(const RegionBands&) = delete;

    int size() const { return static_cast<int>(bands_.size()); }
    pixman_region32_t& operator[](int k) { return bands_[static_cast<std::size_t>(k)]; }

private:
    std::vector<pixman_region32_t> bands_;
};

}  // namespace engine
