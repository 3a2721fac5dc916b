// compare_shots EXPECTED_DIR ACTUAL_DIR: compares every PNG of EXPECTED_DIR with the PNG of the same
// name in ACTUAL_DIR, pixel for pixel (decoded, so two encoders' bytes may differ). One line per
// shot that differs (pixels that differ, the largest difference of a channel); exit status 0 when
// every shot is there and identical, 1 otherwise, 2 on bad usage.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/directory_listing.h"
#include "engine/render/image_codec.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: compare_shots EXPECTED_DIR ACTUAL_DIR\n");
        return 2;
    }
    const std::string expectedDir = argv[1];
    const std::string actualDir = argv[2];
    std::vector<std::string> names;
    std::string error;
    if (!engine::listDirectory(expectedDir, names, &error)) {
        std::fprintf(stderr, "compare_shots: %s\n", error.c_str());
        return 2;
    }
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.size() < 4 || n.substr(n.size() - 4) != ".png"; }),
                names.end());
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        std::fprintf(stderr, "compare_shots: no shots in %s\n", expectedDir.c_str());
        return 2;
    }
    int differing = 0;
    for (const std::string& name : names) {
        std::string why;
        const auto expected = engine::decodeImageFile(expectedDir + "/" + name, &why);
        const auto actual = engine::decodeImageFile(actualDir + "/" + name, &why);
        if (!expected || !actual) {
            std::printf("%s: cannot be read (%s)\n", name.c_str(), why.c_str());
            ++differing;
            continue;
        }
        if (expected->width != actual->width || expected->height != actual->height) {
            std::printf("%s: %dx%d against %dx%d\n", name.c_str(), expected->width, expected->height, actual->width,
                        actual->height);
            ++differing;
            continue;
        }
        long long pixels = 0;
        int largest = 0;
        for (std::size_t i = 0; i < expected->pixels.size(); i += 4) {
            int worst = 0;
            for (std::size_t c = 0; c < 4; ++c) {
                worst = std::max(worst, std::abs(int{expected->pixels[i + c]} - int{actual->pixels[i + c]}));
            }
            if (worst > 0) ++pixels;
            largest = std::max(largest, worst);
        }
        if (pixels > 0) {
            std::printf("%s: %lld pixels differ, by up to %d levels\n", name.c_str(), pixels, largest);
            ++differing;
        }
    }
    std::printf("%zu shots compared, %d differ\n", names.size(), differing);
    return differing == 0 ? 0 : 1;
}
