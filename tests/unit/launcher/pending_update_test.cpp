/*
 * Tests the launcher's handling of a pending update package in an installation folder, once with a
 * plain name and once with characters outside any ANSI code page. PromoteUpdatePackage clears the
 * updater's leftovers from temp and moves temp/update.zip up into the folder, leaving both
 * packages as they were when the move fails and never reaching through links. UnpackUpdatePackage
 * applies the package's entries, deletes the package when it can never succeed (refused name, bad
 * checksum, unreadable or empty archive) and keeps it when a locked file blocks it.
 */
#include "launcher/pending_update.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "link_maker.h"
#include "zip_fixture.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;
using unpack_test::ReadFileText;
using unpack_test::ScratchFolder;
using unpack_test::WriteFileText;

// An installation folder, optionally with characters no ANSI code page has.
class PendingUpdateTest : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  PendingUpdateTest() {
    fs::create_directories(install_ / "temp");
  }
  // Promote is given the folder with a trailing backslash; Unpack is tested with and without one.
  std::wstring Folder() const { return install_.wstring() + L"\\"; }
  // Sorted so comparisons don't depend on directory order.
  std::vector<std::string> TempListing() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(install_ / "temp")) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder scratch_;
  // Declared after scratch_, which it depends on, so it is initialised second.
  fs::path install_ = scratch_.path() / GetParam();
};

TEST_P(PendingUpdateTest, PromoteClearsLeftoversAndMovesThePackage) {
  // Six leftover names go; keep.log shows that other files in temp survive.
  for (const char* name : {"Updater.exe", "update.td0", "update.td1", "update.td2", "update.td3", "update.td"}) {
    WriteFileText(install_ / "temp" / name, "leftover");
  }
  WriteFileText(install_ / "temp" / "keep.log", "not the updater's");
  WriteFileText(install_ / "temp" / "update.zip", "new package");
  WriteFileText(install_ / "update.zip", "older package");

  PromoteUpdatePackage(Folder());

  EXPECT_EQ(TempListing(), std::vector<std::string>{"keep.log"});
  EXPECT_EQ(ReadFileText(install_ / "update.zip"), "new package");
}

TEST_P(PendingUpdateTest, PromoteKeepsThePackageInTempWhenTheCopyFails) {
  WriteFileText(install_ / "temp" / "update.zip", "new package");
  WriteFileText(install_ / "update.zip", "older package");
  // Share mode 0: while this handle is held, the older package cannot be replaced or removed.
  HANDLE held = CreateFileW((install_ / "update.zip").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  PromoteUpdatePackage(Folder());
  CloseHandle(held);

  EXPECT_EQ(ReadFileText(install_ / "temp" / "update.zip"), "new package");
  EXPECT_EQ(ReadFileText(install_ / "update.zip"), "older package");
}

TEST_P(PendingUpdateTest, UnpackAppliesAllOrNothingAndKeepsThePackageOnlyForAnotherTry) {
  // The "../" entry would land outside the folder; it is skipped while bin/app.dll is applied, and
  // the package is deleted.
  unpack_test::WriteZip(install_ / "update.zip", {{"bin/app.dll", "v2"}, {"../outside.txt", "refused"}});
  UnpackUpdatePackage(install_.wstring());
  EXPECT_EQ(ReadFileText(install_ / "bin" / "app.dll"), "v2");
  EXPECT_FALSE(fs::exists(install_ / "update.zip")) << "a refused name is never retried";
  EXPECT_FALSE(fs::exists(scratch_.path() / "outside.txt"));

  unpack_test::WriteZip(install_ / "update.zip", {{"bin/app.dll", "v3"}, {"readme.txt", "v3"}});
  // Locked exclusively so writing app.dll fails; then neither entry is applied and the package
  // stays.
  HANDLE held = CreateFileW((install_ / "bin" / "app.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  UnpackUpdatePackage(install_.wstring());
  CloseHandle(held);
  EXPECT_EQ(ReadFileText(install_ / "bin" / "app.dll"), "v2");
  EXPECT_FALSE(fs::exists(install_ / "readme.txt")) << "all or nothing";
  EXPECT_TRUE(fs::exists(install_ / "update.zip")) << "kept for the next start";

  // The retry, with a trailing backslash and the lock gone, applies both v3 entries and deletes
  // the package.
  UnpackUpdatePackage(install_.wstring() + L"\\");
  EXPECT_EQ(ReadFileText(install_ / "bin" / "app.dll"), "v3");
  EXPECT_EQ(ReadFileText(install_ / "readme.txt"), "v3");
  EXPECT_FALSE(fs::exists(install_ / "update.zip"));

  // A checksum mismatch leaves app.dll at v3 and deletes the package.
  unpack_test::FixtureEntry damaged{"readme.txt", "v4 with a bad checksum"};
  damaged.wrongChecksum = true;
  unpack_test::WriteZip(install_ / "update.zip", {{"bin/app.dll", "v4"}, damaged});
  UnpackUpdatePackage(install_.wstring());
  EXPECT_EQ(ReadFileText(install_ / "bin" / "app.dll"), "v3");
  EXPECT_FALSE(fs::exists(install_ / "update.zip")) << "a corrupt package cannot get better";
}

TEST_P(PendingUpdateTest, UnreadableAndEmptyPackagesAreDeleted) {
  WriteFileText(install_ / "update.zip", "not a zip archive");
  UnpackUpdatePackage(install_.wstring());
  EXPECT_FALSE(fs::exists(install_ / "update.zip"));

  unpack_test::WriteZip(install_ / "update.zip", {});
  UnpackUpdatePackage(install_.wstring());
  EXPECT_FALSE(fs::exists(install_ / "update.zip"));

  UnpackUpdatePackage(install_.wstring());  // no package: nothing happens
  EXPECT_EQ(TempListing(), std::vector<std::string>{});
}

// "temp" and the package are the user's: a link there, to where the user may
// not write, is never followed by the launcher, which runs as administrator.
TEST(PromoteUpdatePackage, NeverReachesThroughALinkInTempOrAtThePackage) {
  ScratchFolder scratch;
  const fs::path install = scratch.path() / "install";
  const fs::path elsewhere = scratch.path() / "elsewhere";
  fs::create_directories(install);
  fs::create_directories(elsewhere);
  unpack_test::TestLinks links;
  for (const char* name : {"Updater.exe", "update.td", "update.zip", "victim.dll"}) {
    WriteFileText(elsewhere / name, std::string("not the updater's ") + name);
  }
  // temp itself is a link to elsewhere, which holds files with the leftover and package names.
  ASSERT_TRUE(links.Make(install / "temp", elsewhere));
  PromoteUpdatePackage(install.wstring() + L"\\");
  for (const char* name : {"Updater.exe", "update.td", "update.zip"}) {
    EXPECT_EQ(ReadFileText(elsewhere / name), std::string("not the updater's ") + name);
  }
  // No package is taken through the link.
  EXPECT_FALSE(fs::exists(install / "update.zip"));

  const fs::path plainTemp = scratch.path() / "install2";
  fs::create_directories(plainTemp / "temp");
  WriteFileText(plainTemp / "temp" / "update.zip", "new package");
  // Here temp is a real folder, but update.zip in the install folder is a link to victim.dll.
  ASSERT_TRUE(links.Make(plainTemp / "update.zip", elsewhere / "victim.dll"));
  PromoteUpdatePackage(plainTemp.wstring() + L"\\");
  EXPECT_EQ(ReadFileText(elsewhere / "victim.dll"), "not the updater's victim.dll");
  EXPECT_EQ(ReadFileText(plainTemp / "update.zip"), "new package") << "the link itself is replaced";
  EXPECT_FALSE(fs::exists(plainTemp / "temp" / "update.zip"));
}

// The second name mixes CJK, Greek and accented Latin characters.
INSTANTIATE_TEST_SUITE_P(Folders, PendingUpdateTest, ::testing::Values(L"install", L"安装 Ωmega ü"));

}  // namespace
}  // namespace launcher
