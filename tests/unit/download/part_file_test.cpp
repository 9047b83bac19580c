/*
 * Tests GetPartSize: a missing or empty file gives 0, and any other file gives its exact size.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_files.h"
#include "updater/download/http_download.h"

namespace {

TEST(GetPartSize, SizesFilesAndTreatsMissingOnesAsEmpty) {
  TempFolder folder;
  EXPECT_EQ(CHttpDownload::GetPartSize(folder.File("missing")), 0u);
  WriteWholeFile(folder.File("empty"), "");
  EXPECT_EQ(CHttpDownload::GetPartSize(folder.File("empty")), 0u);
  WriteWholeFile(folder.File("some"), std::string(1003, 'x'));
  EXPECT_EQ(CHttpDownload::GetPartSize(folder.File("some")), 1003u);
}

TEST(GetPartSize, SizesFilesOfMoreThanFourGiB) {
  TempFolder folder;
  // 5 GiB plus one byte needs more than 32 bits, so a size truncated to 32 bits would show up
  // here.
  const std::uint64_t size = (std::uint64_t{5} << 30) + 1;
  {
    // Sparse where the file system allows it: only the last byte is written.
    std::ofstream out(folder.File("large"), std::ios::binary);
    out.seekp(static_cast<std::streamoff>(size - 1));
    out.put('x');
    ASSERT_TRUE(out.good());
  }
  EXPECT_EQ(CHttpDownload::GetPartSize(folder.File("large")), size);
}

}  // namespace
