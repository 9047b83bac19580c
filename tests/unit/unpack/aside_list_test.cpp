/*
 * Checks the list of set-aside files. AsideLine writes one relative path per line with '/' between
 * folders. ParseAsideList reads lines back into files, turns full paths under the given root into
 * relative ones, and puts each line breaking the rules into refused. kOldRoot is the root that
 * full-path lines must lie under.
 */
#include "unpack/aside_list.h"

#include <gtest/gtest.h>

#include "memory_disk.h"

namespace unpack {
namespace {

using unpack_test::Path;

// The trailing backslash ends the root, so a full path must continue past it.
constexpr char kOldRoot[] = "C:\\Program Files\\Tavren\\";

TEST(AsideList, ReadsBackWhatItWrote) {
  const RelativePath files[] = {Path("TAVRENLaunch.exe.1.~aside"), Path("bin/\xE8\xAF\xBE.dll.12.~aside")};
  std::string text;
  for (const RelativePath& file : files) text += AsideLine(file);
  EXPECT_EQ(text, "TAVRENLaunch.exe.1.~aside\nbin/\xE8\xAF\xBE.dll.12.~aside\n");
  const AsideList list = ParseAsideList(text, kOldRoot);
  EXPECT_EQ(list.files, std::vector<RelativePath>(std::begin(files), std::end(files)));
  EXPECT_TRUE(list.refused.empty());
}

TEST(AsideList, FullPathsOfEarlierBuildsCountOnlyInsideTheFolderAndWithinTheNameRules) {
  struct Case {
    const char* line;
    std::optional<std::string> file;  // nothing: refused
  };
  // The root match ignores case, as the second case shows, and backslashes after it become '/'.
  // Climbing out with "..", another folder, a drive, a share, a leading '/' or a trailing carriage
  // return refuses the line whole.
  const Case cases[] = {
      {"C:\\Program Files\\Tavren\\TAVRENLaunch.exe.1.~aside", "TAVRENLaunch.exe.1.~aside"},
      {"c:\\program files\\TAVREN\\bin\\core.dll.2.~aside", "bin/core.dll.2.~aside"},
      {"C:\\Program Files\\Tavren\\..\\outside\\backup.~aside", std::nullopt},
      {"C:\\Program Files\\Tavren\\bin\\..\\..\\x.~aside", std::nullopt},
      {"C:\\Program Files\\Other\\x.1.~aside", std::nullopt},
      {"D:\\x.1.~aside", std::nullopt},
      {"\\\\server\\share\\x.1.~aside", std::nullopt},
      {"/etc/x.1.~aside", std::nullopt},
      {"../x.1.~aside", std::nullopt},
      {"bin\\core.dll.1.~aside", std::nullopt},  // today's form names folders with "/"
      {"bin/core.dll", std::nullopt},             // no set-aside file
      {".~aside", std::nullopt},
      {"bin/NUL.~aside", std::nullopt},
      {"C:\\Program Files\\Tavren\\x.1.~aside\r", std::nullopt},
  };
  for (const Case& c : cases) {
    // A line feed is appended so the case parses as a complete line; the refused entry is the line
    // without it.
    const AsideList list = ParseAsideList(std::string(c.line) + "\n", kOldRoot);
    if (c.file) {
      EXPECT_EQ(list.files, std::vector<RelativePath>{Path(*c.file)}) << c.line;
      EXPECT_TRUE(list.refused.empty()) << c.line;
    } else {
      EXPECT_TRUE(list.files.empty()) << c.line;
      EXPECT_EQ(list.refused, std::vector<std::string>{c.line}) << c.line;
    }
  }
}

TEST(AsideList, EmptyLinesAndALastLineWithoutItsLineFeedAreRead) {
  // Empty lines, leading or between entries, yield nothing, and the last line counts without a
  // line feed.
  const AsideList list = ParseAsideList("\na.1.~aside\n\nb.1.~aside", kOldRoot);
  EXPECT_EQ(list.files, (std::vector<RelativePath>{Path("a.1.~aside"), Path("b.1.~aside")}));
  EXPECT_TRUE(list.refused.empty());
}

}  // namespace
}  // namespace unpack
