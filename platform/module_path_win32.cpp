#include "platform/module_path.h"

#include <algorithm>

namespace platform {

std::wstring ModuleFilePath(HMODULE module) {
  // The buffer grows until the path fits: paths may be longer than MAX_PATH.
  constexpr DWORD kLongestPath = 32768;
  for (DWORD size = MAX_PATH;; size = std::min(size * 2, kLongestPath)) {
    std::wstring path(size, L'\0');
    const DWORD length = GetModuleFileNameW(module, path.data(), size);
    if (length == 0) return {};
    if (length < size) {
      path.resize(length);
      return path;
    }
    if (size == kLongestPath) return {};
  }
}

}  // namespace platform
