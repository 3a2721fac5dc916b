// The contact sheet: every picture of the drawing table as a thumbnail with its name and size
// under it, on one PNG, so that a person can look over all the art at once.
#pragma once

#include <string>

#include "tools/artgen/art_table.h"

namespace artgen {

/// Every picture, or only those of one catalog group ("spa", "dressup", ...) when `group` is given.
bool writeContactSheet(const ArtTable& table, const std::string& path, const std::string& group = "");

}  // namespace artgen
