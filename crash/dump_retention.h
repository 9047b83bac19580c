#pragma once
// Keeping the crash dumps of a folder few.

#include <cstddef>
#include <string>

namespace crash {

// Deletes the oldest of the "<prefix>-*.dmp" files in `folder` (with its
// trailing backslash), by last write, until `keep` are left.
void KeepNewestDumps(const std::wstring& folder, const std::wstring& prefix, std::size_t keep);

}  // namespace crash
