/*
 * Win32 process facts: the executable folder is the parent of the module path, and the id comes
 * from GetCurrentProcessId.
 */
#include "platform/process_facts.h"

#include <windows.h>

#include <string>

#include "platform/module_path.h"

namespace platform {

std::filesystem::path ExecutableFolder() {
  const std::wstring path = ModuleFilePath();
  return path.empty() ? std::filesystem::path() : std::filesystem::path(path).parent_path();
}

std::uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace platform
