#pragma once
// The folder part of a Windows path text. Portable: the job settings are
// worked out from such texts in the native builds too.

#include <string>

namespace platform {

// The text up to and including the last backslash; empty when there is none.
inline std::wstring FolderOf(const std::wstring& path) {
  const std::size_t last = path.rfind(L'\\');
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

}  // namespace platform
