/*
 * Checks that WriteRegFun writes the open command for the tavren scheme under HKEY_CLASSES_ROOT as
 * a plain REG_SZ string holding the quoted module path followed by a quoted "%1".
 */
#include "launcher/scheme_registration.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/module_path.h"

namespace launcher {
namespace {

TEST(WriteRegFun, StoresTheQuotedCommandAsAStringOfItsOwnLength) {
  WriteRegFun();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"tavren\\shell\\open\\command", 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t data[1024] = {};
  DWORD type = 0;
  DWORD size = sizeof(data);
  const LONG read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  ASSERT_EQ(read, ERROR_SUCCESS);

  const std::wstring expected = L"\"" + platform::ModuleFilePath() + L"\" \"%1\"";
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::wstring(data), expected);
  // RegQueryValueExW reports bytes including the terminating zero, so a 40-character command must
  // read back as exactly 82 bytes.
  EXPECT_EQ(size, (expected.size() + 1) * sizeof(wchar_t)) << "no zero characters after the command";
}

}  // namespace
}  // namespace launcher
