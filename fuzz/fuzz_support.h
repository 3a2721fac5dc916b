// Helpers of the fuzz targets: a private folder for targets whose reader takes a file, and a
// quiet engine log (the readers log every bad input).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"

namespace fuzz {

/// A folder of this process's own, made at first use and removed at exit: under $TMPDIR, else in
/// memory (/dev/shm, where a file's sync costs nothing), else under /tmp.
inline const std::string& scratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            const char* tmp = std::getenv("TMPDIR");
            const bool inMemory = std::filesystem::is_directory("/dev/shm");
            path = std::string(tmp && *tmp ? tmp : inMemory ? "/dev/shm" : "/tmp") + "/glowparlour-fuzz-XXXXXX";
            if (!::mkdtemp(path.data())) std::abort();
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

/// Writes the input to `name` in the scratch folder (replacing it) and returns its path.
inline std::string writeInput(const std::string& name, const uint8_t* data, std::size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline void quietLog() { engine::setLogSink(nullptr); }

}  // namespace fuzz
