#include "platform/process_facts.h"

#include <windows.h>

#include <string>

namespace platform {

std::filesystem::path ExecutableFolder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return std::filesystem::path(path).parent_path();
}

std::uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace platform
