#pragma once
// The list of set-aside files (kAsideListName): files that a running program
// held, renamed out of the way by an apply and removed by a later start. One
// path a line, relative to the installation folder, as the journal writes
// paths. The list is untrusted input, as the journal is.

#include <string>
#include <string_view>
#include <vector>

#include "unpack/apply_disk.h"

namespace unpack {

// The line for a set-aside file, line feed included.
std::string AsideLine(const RelativePath& aside);

struct AsideList {
  std::vector<RelativePath> files;   // each ends in kAsideSuffix
  std::vector<std::string> refused;  // lines that name no set-aside file the name rules allow
};

// Earlier builds wrote the full path: `oldRoot` is the folder as they began
// it (UTF-8, ending in a backslash). Such a line counts only when the rest of
// it is a path the name rules allow, as a line of today's form must be.
AsideList ParseAsideList(std::string_view text, std::string_view oldRoot);

}  // namespace unpack
