// Band rows from a cost per row: the region's width in that row (from its rectangles) plus the
// draws' own costs spread over their rows, both summed from differences so that the work is one
// pass over the rectangles, the draws and the rows.
#include "engine/render/region_bands.h"

#include <algorithm>

namespace engine {

long long regionArea(const pixman_region32_t& region) {
    int count = 0;
    const pixman_box32_t* rects = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region), &count);
    long long area = 0;
    for (int k = 0; k < count; ++k)
        area += static_cast<long long>(rects[k].x2 - rects[k].x1) * (rects[k].y2 - rects[k].y1);
    return area;
}

std::vector<int> bandRows(const pixman_region32_t& region, int count, const std::vector<PixelBox>& draws,
                          long long drawCost) {
    int n = 0;
    const pixman_box32_t* rects = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region), &n);
    if (n == 0) return {};
    const int top = rects[0].y1, bottom = rects[n - 1].y2, height = bottom - top;
    // Each row's cost: the region's width in it, and each draw's cost spread over its rows (only
    // where the region has pixels: the rest is clipped away). Summed from differences per row.
    std::vector<double> width(static_cast<std::size_t>(height) + 1, 0), spread(static_cast<std::size_t>(height) + 1, 0);
    for (int k = 0; k < n; ++k) {
        width[static_cast<std::size_t>(rects[k].y1 - top)] += rects[k].x2 - rects[k].x1;
        width[static_cast<std::size_t>(rects[k].y2 - top)] -= rects[k].x2 - rects[k].x1;
    }
    for (const PixelBox& d : draws) {
        const int y0 = std::max(d.top, top), y1 = std::min(d.bottom, bottom);
        if (y1 <= y0 || d.bottom <= d.top) continue;
        const double perRow = static_cast<double>(drawCost) / (d.bottom - d.top);
        spread[static_cast<std::size_t>(y0 - top)] += perRow;
        spread[static_cast<std::size_t>(y1 - top)] -= perRow;
    }
    std::vector<double> cost(static_cast<std::size_t>(height));
    double w = 0, s = 0, total = 0;
    for (int y = 0; y < height; ++y) {
        w += width[static_cast<std::size_t>(y)];
        s += spread[static_cast<std::size_t>(y)];
        cost[static_cast<std::size_t>(y)] = w > 0 ? w + std::max(s, 0.0) : 0.0;
        total += cost[static_cast<std::size_t>(y)];
    }
    count = std::clamp(count, 1, height);
    // Band b ends at the first row where the cost above it reaches b shares.
    std::vector<int> rows{top};
    double above = 0;
    int band = 1;
    for (int y = 0; y < height && band < count; ++y) {
        above += cost[static_cast<std::size_t>(y)];
        for (; band < count && above >= total * band / count; ++band)
            if (top + y + 1 > rows.back() && top + y + 1 < bottom) rows.push_back(top + y + 1);
    }
    rows.push_back(bottom);
    return rows;
}

RegionBands::RegionBands(const pixman_region32_t& region, int count, const std::vector<PixelBox>& draws,
                         long long drawCost) {
    const std::vector<int> rows = bandRows(region, count, draws, drawCost);
    const pixman_box32_t* extents = pixman_region32_extents(const_cast<pixman_region32_t*>(&region));
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
        pixman_region32_t band;
        pixman_region32_init(&band);
        pixman_region32_intersect_rect(&band, const_cast<pixman_region32_t*>(&region), extents->x1, rows[k],
                                       static_cast<unsigned>(extents->x2 - extents->x1),
                                       static_cast<unsigned>(rows[k + 1] - rows[k]));
        bands_.push_back(band);
    }
}

RegionBands::~RegionBands() {
    for (pixman_region32_t& band : bands_) pixman_region32_fini(&band);
}

}  // namespace engine
