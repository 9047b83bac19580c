#pragma once
// Removing a folder with everything in it, through handles: each entry is
// opened in its own open folder and deleted through its handle, so a link
// swapped in for a folder half-way cannot lead the removal elsewhere.

#include <functional>
#include <string_view>

#include "unpack/open_folder_win32.h"

namespace unpack {

// Called after each entry the removal has deleted: a seam for tests, which
// change the tree there.
using RemovalWatch = std::function<void()>;

// Removes the folder `name` of `parent`. A link in the tree is deleted
// itself, never followed; where an entry is not what its folder lists (the
// folder was moved, a link swapped in), the removal stops and leaves the rest.
void RemoveFolderTree(const OpenFolder& parent, std::wstring_view name, const RemovalWatch& watch);

}  // namespace unpack
