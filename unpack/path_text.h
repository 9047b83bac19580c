#pragma once
// A path below the root as the apply writes it in its journals and records:
// UTF-8 names joined by "/".

#include <optional>
#include <string>
#include <string_view>

#include "unpack/apply_disk.h"

namespace unpack {

std::string PathText(const RelativePath& path);

// The path that journal text names, or nothing unless the name rules give
// back exactly this text: relative, no "..", no drive, device or stream, no
// name the apply keeps for itself, nothing a Windows name cannot hold.
std::optional<RelativePath> ParsePathText(std::string_view text);

}  // namespace unpack
