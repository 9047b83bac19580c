#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/append_file.h"
#include "tests/unit/scratch_folder.h"

namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The system's always-full device: natively, and under Wine through its
// drive for the Unix root. Real Windows has none.
std::filesystem::path FullDevice() {
#ifdef _WIN32
  return "Z:\\dev\\full";
#else
  return "/dev/full";
#endif
}

TEST(AppendFile, CreatesTheFileAtTheFirstAppendAndKeepsWhatItHeld) {
  ScratchFolder folder;
  const std::string large(70000, 'x');
  const struct {
    const char* name;
    std::string before;  // none: no file yet
  } cases[] = {{"created", ""}, {"earlier", "earlier "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = folder.path() / c.name;
    if (!c.before.empty()) std::ofstream(path, std::ios::binary) << c.before;
    platform::AppendFile file(path);
    EXPECT_FALSE(file.Append("first"));
    EXPECT_FALSE(file.Append(large));
    // Readers see every byte while the file is still open.
    EXPECT_EQ(Contents(path), c.before + "first" + large);
  }
}

TEST(AppendFile, TellsWhyItCannotOpen) {
  ScratchFolder folder;
  platform::AppendFile file(folder.path() / "no such folder" / "file");
  const std::error_code error = file.Append("bytes");
  EXPECT_TRUE(error);
  EXPECT_FALSE(error.message().empty());
}

TEST(AppendFile, FullDiskReadsAsOne) {
  platform::AppendFile file(FullDevice());
  const std::error_code error = file.Append("bytes");
  if (error == std::errc::no_such_file_or_directory) GTEST_SKIP() << "no full device here";
  EXPECT_EQ(error, std::errc::no_space_on_device) << error.message();
}

}  // namespace
