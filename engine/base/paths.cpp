// Path helpers over std::filesystem: joining, base names, extensions, directory making.
#include "engine/base/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    // Trailing slashes go, but a lone "/" stays as the root: "a//" and "/b" give "a/b", "/" and
    // "b" give "/b".
    std::string dir = directory;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::size_t start = 0;
    while (start < name.size() && name[start] == '/') ++start;
    if (dir == "/") return dir + name.substr(start);
    return dir + "/" + name.substr(start);
}

// A path ending in '/' yields an empty name.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string fileExtension(const std::string& path) {
    // Searching the base name alone keeps a dot in a folder name ("v1.2/readme") from counting.
    const std::string base = baseName(path);
    const std::size_t dot = base.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0) return {};
    std::string ext = base.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext;
}

bool staysInsideFolder(const std::string& name) {
    // Folders entered so far. It is tested at every "..", not just at the end: "a/../../b" goes 1,
    // 0, -1 and fails before "b" could bring it back to 0.
    int depth = 0;
    std::size_t start = 0;
    // Empty parts, as from a leading or doubled '/', leave the depth alone, matching joinPath,
    // which strips leading slashes.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a directory that already existed, so its result cannot
    // answer this.
    return std::filesystem::is_directory(path, ec);
}

// Directories count too; a failed query reads as false.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace engine
