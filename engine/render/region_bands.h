// Horizontal bands of a pixman region, for drawing one region on several threads: each band is
// the region cut to a run of whole rows, the bands hold about equal areas, and together they are
// the region exactly, each pixel in one band.
#pragma once

#include <pixman.h>

#include <vector>

namespace engine {

/// The region's pixel count.
long long regionArea(const pixman_region32_t& region);

/// The rows where `region` is cut into at most `count` bands of about equal area: a sorted list
/// of row numbers starting at the region's top and ending at its bottom (so one band fewer than
/// entries); fewer bands when the region has fewer rows. Empty for an empty region.
std::vector<int> bandRows(const pixman_region32_t& region, int count);

/// The bands themselves: `region` cut to each run of rows [rows[k], rows[k + 1]) of bandRows.
class RegionBands {
public:
    RegionBands(const pixman_region32_t& region, int count);
    ~RegionBands();
    RegionBands(const RegionBands&) = delete;
    RegionBands& operator=(const RegionBands&) = delete;

    int size() const { return static_cast<int>(bands_.size()); }
    pixman_region32_t& operator[](int k) { return bands_[static_cast<std::size_t>(k)]; }

private:
    std::vector<pixman_region32_t> bands_;
};

}  // namespace engine
