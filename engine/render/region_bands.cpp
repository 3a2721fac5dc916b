// Band rows from the region's own rectangles, which pixman keeps sorted in rows of equal top and
// bottom: the area of each row of rectangles is summed once, and a band ends at the first row
// where the running area reaches its share.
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

std::vector<int> bandRows(const pixman_region32_t& region, int count) {
    int n = 0;
    const pixman_box32_t* rects = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region), &n);
    if (n == 0) return {};
    const int top = rects[0].y1, bottom = rects[n - 1].y2;
    std::vector<int> rows{top};
    const long long total = regionArea(region);
    count = std::clamp(count, 1, bottom - top);
    long long before = 0;  // the area above the current row of rectangles
    int band = 1;
    for (int k = 0; k < n && band < count;) {
        // One row of rectangles: [y1, y2), as wide as all of them together.
        const int y1 = rects[k].y1, y2 = rects[k].y2;
        long long width = 0;
        for (; k < n && rects[k].y1 == y1; ++k) width += rects[k].x2 - rects[k].x1;
        const long long after = before + width * (y2 - y1);
        // Band `band` ends at the first line where the area above reaches its share.
        for (; band < count && after >= total * band / count; ++band) {
            const long long share = total * band / count;
            const long long lines = width > 0 ? std::max(0LL, (share - before + width - 1) / width) : 0;
            const int cut = y1 + static_cast<int>(lines);
            if (cut > rows.back() && cut < bottom) rows.push_back(cut);
        }
        before = after;
    }
    rows.push_back(bottom);
    return rows;
}

RegionBands::RegionBands(const pixman_region32_t& region, int count) {
    const std::vector<int> rows = bandRows(region, count);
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
