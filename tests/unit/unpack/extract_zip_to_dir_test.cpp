// The zlib.dll export as the updater calls it, bound through the import table.
#include "zlibdll/extract_zip_to_dir.h"

#include <gtest/gtest.h>

#include "zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using unpack_test::ReadFileText;
using unpack_test::ScratchFolder;

// ExtractZipToDir returns 1 only when every entry was written. The target may end in a separator
// and is created when missing, and in every case here the package file is left where it was.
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

// A checksum fault in any entry stops the extraction before anything is written. The existing v1
// file keeps its text and the new folder never appears.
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

// A refused entry does not stop the others: ok.txt is written and ../escape.txt is not, yet the
// result is 0.
TEST(ExtractZipToDir, ReportsWhatCouldNotBeDone) {
  ScratchFolder scratch;
  const fs::path zip = scratch.path() / "update.zip";
  const std::wstring target = (scratch.path() / "out").wstring();
  unpack_test::WriteZip(zip, {{"ok.txt", "ok"}, {"../escape.txt", "x"}});

  EXPECT_EQ(ExtractZipToDir(zip.c_str(), target.c_str(), 0), 0) << "an entry was refused";
  EXPECT_EQ(ReadFileText(fs::path(target) / "ok.txt"), "ok");
  EXPECT_FALSE(fs::exists(scratch.path() / "escape.txt"));

  // A missing package, an options value other than 0, and a null path for either argument each
  // give 0 as well.
  EXPECT_EQ(ExtractZipToDir((scratch.path() / "missing.zip").c_str(), target.c_str(), 0), 0);
  EXPECT_EQ(ExtractZipToDir(zip.c_str(), target.c_str(), 1), 0) << "options other than 0 are refused";
  EXPECT_EQ(ExtractZipToDir(nullptr, target.c_str(), 0), 0);
  EXPECT_EQ(ExtractZipToDir(zip.c_str(), nullptr, 0), 0);
}

}  // namespace
