#pragma once
// Links for tests of what must never be followed: a symbolic link where
// Windows makes one, a Unix symbolic link under Wine, which makes none
// (CreateSymbolicLinkW succeeds there and does nothing) but shows Unix links
// to folders as links.

#include <filesystem>
#include <vector>

namespace unpack_test {

// The links a test made, each removed itself (never what it points at) with
// the object: declare it after the folders that hold them.
class TestLinks {
 public:
  TestLinks() = default;
  ~TestLinks();
  TestLinks(const TestLinks&) = delete;
  TestLinks& operator=(const TestLinks&) = delete;

  // Makes `link` a link to the file or folder `target`; false when it cannot.
  bool Make(const std::filesystem::path& link, const std::filesystem::path& target);

  // Renames `folder` to `movedTo` and makes a link to `target` in its place,
  // as another program would while the folder is open. Under Wine that is a
  // Unix program, which Wine's sharing rules do not hold back.
  bool SwapForLink(const std::filesystem::path& folder, const std::filesystem::path& movedTo,
                   const std::filesystem::path& target);

 private:
  std::vector<std::filesystem::path> links_;
};

}  // namespace unpack_test
