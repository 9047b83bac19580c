// The zlib.dll export as the updater calls it, bound through the import table.
#include "zlibdll/extract_zip_to_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using unpack_test::ReadFileText;
using unpack_test::ScratchFolder;

TEST(ExtractZipToDir, UnpacksIntoTheFolderAndSaysWhetherEverythingWasWritten) {
  ScratchFolder scratch;
  const fs::path zip = scratch.path() / "update.zip";
  const fs::path target = scratch.path() / "client";  // missing: created
  unpack_test::WriteZip(zip, {{"TAVREN/app.txt", "v2"}, {"TAVREN/sub/x.bin", "x"}});

  const std::wstring folderWithSeparator = target.wstring() + L"\\";
  EXPECT_EQ(ExtractZipToDir(zip.c_str(), folderWithSeparator.c_str(), 0), 1);
  EXPECT_EQ(ReadFileText(target / "TAVREN" / "app.txt"), "v2");
  EXPECT_EQ(ReadFileText(target / "TAVREN" / "sub" / "x.bin"), "x");
  EXPECT_TRUE(fs::exists(zip)) << "the caller's package stays";
}

TEST(ExtractZipToDir, DamagedPackageWritesNothingAndReturns0) {
  ScratchFolder scratch;
  const fs::path zip = scratch.path() / "update.zip";
  const fs::path target = scratch.path() / "client";
  fs::create_directories(target / "TAVREN");
  unpack_test::WriteFileText(target / "TAVREN" / "app.txt", "v1");
  unpack_test::FixtureEntry damaged{"TAVREN/new/b.bin", "bad checksum"};
  damaged.wrongChecksum = true;
  unpack_test::WriteZip(zip, {{"TAVREN/app.txt", "v2"}, damaged});

  EXPECT_EQ(ExtractZipToDir(zip.c_str(), target.c_str(), 0), 0);
  EXPECT_EQ(ReadFileText(target / "TAVREN" / "app.txt"), "v1");
  EXPECT_FALSE(fs::exists(target / "TAVREN" / "new"));
  EXPECT_TRUE(fs::exists(zip)) << "the caller's package stays";
}

TEST(ExtractZipToDir, ReportsWhatCouldNotBeDone) {
  ScratchFolder scratch;
  const fs::path zip = scratch.path() / "update.zip";
  const std::wstring target = (scratch.path() / "out").wstring();
  unpack_test::WriteZip(zip, {{"ok.txt", "ok"}, {"../escape.txt", "x"}});

  EXPECT_EQ(ExtractZipToDir(zip.c_str(), target.c_str(), 0), 0) << "an entry was refused";
  EXPECT_EQ(ReadFileText(fs::path(target) / "ok.txt"), "ok");
  EXPECT_FALSE(fs::exists(scratch.path() / "escape.txt"));

  EXPECT_EQ(ExtractZipToDir((scratch.path() / "missing.zip").c_str(), target.c_str(), 0), 0);
  EXPECT_EQ(ExtractZipToDir(zip.c_str(), target.c_str(), 1), 0) << "options other than 0 are refused";
  EXPECT_EQ(ExtractZipToDir(nullptr, target.c_str(), 0), 0);
  EXPECT_EQ(ExtractZipToDir(zip.c_str(), nullptr, 0), 0);
}

#if defined(__i386__)
// The updater calls the export as __cdecl: the caller removes the arguments.
// A callee that removed them too would leave the stack pointer moved.
TEST(ExtractZipToDir, LeavesTheArgumentsOnTheStackToItsCaller) {
  using CdeclExtract = int(__cdecl*)(const wchar_t*, const wchar_t*, int);
  const auto extract = reinterpret_cast<CdeclExtract>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"zlib.dll"), "ExtractZipToDir")));
  ASSERT_NE(extract, nullptr);
  std::uintptr_t before = 0;
  std::uintptr_t after = 0;
  asm volatile("mov %%esp, %0" : "=r"(before)::"memory");
  const int result = extract(nullptr, nullptr, 0);
  asm volatile("mov %%esp, %0" : "=r"(after)::"memory");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(after, before);
}
#endif

}  // namespace
