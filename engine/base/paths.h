// Small path helpers for asset and writable-directory paths.
#pragma once

#include <string>

namespace engine {

/// Joins a directory and a name with exactly one '/' between them; an empty directory yields `name`.
std::string joinPath(const std::string& directory, const std::string& name);
/// The last component of a path ("a/b/c.png" -> "c.png").
std::string baseName(const std::string& path);
/// The lower-case extension without its dot ("x.PNG" -> "png"); empty when there is none.
std::string fileExtension(const std::string& path);
/// True when `name`, joined to a folder as joinPath does, names something inside that folder: no
/// ".." climbs above it ("a/../b.png" stays inside; "../b.png" and "a/../../b" leave).
bool staysInsideFolder(const std::string& name);
/// Makes a directory and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace engine
