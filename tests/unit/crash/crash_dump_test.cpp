/*
 * Checks crash::KeepNewestDumps on a scratch folder whose files get fixed last-write times. Only
 * the newest three dumps of the named program stay, picked by time rather than name, and files of
 * other programs or other kinds are left alone.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "crash/dump_retention.h"
#include "platform/unique_handle.h"
#include "tests/unit/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A file last written `minutesAgo` minutes before a fixed moment.
void MakeFile(const fs::path& path, int minutesAgo) {
  std::ofstream(path) << "MDMP";
  FILETIME written{};
  // 600000000 is one minute in 100-nanosecond FILETIME ticks, so minutesAgo 2 lands 1200000000
  // ticks before the fixed base.
  const ULONGLONG base = 133000000000000000ull - static_cast<ULONGLONG>(minutesAgo) * 600000000ull;
  written.dwLowDateTime = static_cast<DWORD>(base);
  written.dwHighDateTime = static_cast<DWORD>(base >> 32);
  // The stream above was a temporary and is already closed, so the file can be opened again just
  // to set its time.
  const platform::UniqueHandle file(
      CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file);
  SetFileTime(file.get(), nullptr, nullptr, &written);
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(CrashDumps, TheNewestThreeOfTheProgramAreKept) {
  const ScratchFolder scratch("crash_dump_test");
  const fs::path& folder = scratch.path();
  // Names that sort otherwise than the times: the times decide.
  MakeFile(folder / "updater-a.dmp", 50);
  MakeFile(folder / "updater-b.dmp", 1);
  MakeFile(folder / "updater-c.dmp", 40);
  MakeFile(folder / "updater-d.dmp", 2);
  MakeFile(folder / "updater-e.dmp", 3);
  // Not the updater's dumps: left alone.
  MakeFile(folder / "launcher-x.dmp", 90);
  MakeFile(folder / "updater.log", 90);

  // The times 1, 2 and 3 minutes ago are the newest, so b, d and e stay while a (50) and c (40)
  // are deleted.
  crash::KeepNewestDumps(folder.wstring() + L"\\", L"updater", 3);
  EXPECT_EQ(Names(folder),
            (std::set<std::string>{"updater-b.dmp", "updater-d.dmp", "updater-e.dmp", "launcher-x.dmp", "updater.log"}));

  crash::KeepNewestDumps(folder.wstring() + L"\\", L"launcher", 3);
  EXPECT_TRUE(fs::exists(folder / "launcher-x.dmp")) << "fewer than three: nothing goes";
}

}  // namespace
