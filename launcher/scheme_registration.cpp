#include "launcher/scheme_registration.h"

#include <windows.h>

#include <cstdio>

#include "launcher/launcher_records.h"
#include "launcher/open_command.h"
#include "platform/module_path.h"
#include "platform/unique_handle.h"

namespace launcher {

namespace {

constexpr wchar_t kCommandKey[] = L"tavren\\shell\\open\\command";

struct CloseRegistryKey {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using RegistryKey = platform::UniqueResource<HKEY, CloseRegistryKey>;

}  // namespace

void WriteRegFun() {
  const std::wstring launcherPath = platform::ModuleFilePath();
  if (launcherPath.empty()) {
    std::wprintf(L"GetModuleFileName failed w/err 0x%08lx\n", GetLastError());
    return;
  }
  HKEY created = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &created, nullptr) != ERROR_SUCCESS) {
    return;
  }
  const RegistryKey key(created);
  // The value is the command and its one terminating zero: Wine's shell takes
  // zero characters stored after it for part of the command and refuses it.
  const std::wstring command = FormatOpenCommand(launcherPath);
  const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
  if (RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()), bytes) !=
      ERROR_SUCCESS) {
    LAUNCHER_RECORD(107, "WriteRegFun") << "set reg failure: ";
  }
}

}  // namespace launcher
