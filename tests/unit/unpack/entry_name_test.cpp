/*
 * Checks the name handling every archive entry goes through. Stored bytes are decoded as UTF-8 and
 * encoded back, and drives, leading separators and parent steps are stripped. Names are then split
 * into components that SafeComponents either accepts whole or refuses. Each table-driven test
 * labels its failing case through the streamed text.
 */
#include "unpack/entry_name.h"

#include <gtest/gtest.h>

namespace unpack {
namespace {

// One decoding case: a label printed on failure, the stored bytes, and the UTF-16 text they must
// decode to.
struct DecodeCase {
  const char* what;
  std::string bytes;
  std::u16string expected;
};

// Invalid input never passes through. Each byte that starts no valid sequence becomes its own
// U+FFFD, and so does each byte of a sequence cut off at the end. So a two-byte overlong form
// gives two replacement characters and an encoded surrogate gives three.
TEST(DecodeUtf8, ReadsEveryNameAsUtf8) {
  const DecodeCase cases[] = {
      {"ascii", "dir/file.txt", u"dir/file.txt"},
      {"chinese", "\xE8\xAF\xBE\xE5\xA0\x82/\xE6\x96\x87\xE4\xBB\xB6.txt", u"课堂/文件.txt"},
      {"outside the basic plane", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"lone continuation byte", "a\x80" "b", u"a\uFFFDb"},
      {"cut sequence at the end", "a\xE6\x96", u"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"code page 437 byte", "caf\x82", u"caf\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.what;
}

struct CleanCase {
  std::u16string stored;
  std::u16string cleaned;
};

TEST(EncodeUtf8, GivesBackWhatDecodeUtf8Read) {
  // Well-formed input, the empty name included, comes back byte for byte after decoding and
  // encoding.
  for (const std::string bytes : {"dir/file.txt", "\xE8\xAF\xBE\xE5\xA0\x82/\xE6\x96\x87.txt", "\xF0\x9F\x98\x80", ""}) {
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(bytes)), bytes);
  }
  // An unpaired surrogate has no UTF-8 form, so it is written as the three bytes of U+FFFD.
  EXPECT_EQ(EncodeUtf8(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b") << "an unpaired surrogate";
}

// Slash and backslash both count as separators and may be mixed in one name. A drive is dropped
// with or without a separator after it.
TEST(CleanEntryName, DropsDrivesLeadingSeparatorsAndParentSteps) {
  const CleanCase cases[] = {
      {u"a/b/c.txt", u"a/b/c.txt"},
      {u"..\\..\\Windows\\x.dll", u"Windows\\x.dll"},
      {u"C:\\x.txt", u"x.txt"},
      {u"C:x.txt", u"x.txt"},
      {u"///etc/passwd", u"etc/passwd"},
      {u"\\\\server\\share\\f", u"server\\share\\f"},
      {u"a/../../b.txt", u"../b.txt"},  // one step removed per pass; what is left starts with ".."
      {u"a\\..\\b/../c", u"c"},
      {u"x/..\\y/..\\z", u"z"},
      {u"D:/../E:/f", u"../E:/f"},  // the drive rule looks at the start only
      {u"../x", u"../x"},               // no separator before "..": left to the safety check
      {u"", u""},
  };
  // The label narrows each UTF-16 unit to one char, which reads correctly only for ASCII names;
  // every name in this table is ASCII.
  for (const auto& c : cases) EXPECT_EQ(CleanEntryName(c.stored), c.cleaned) << std::string(c.stored.begin(), c.stored.end());
}

// Empty and single-dot components are dropped. Dots inside or at the start of a name pass, and so
// do device-like names with extra letters or digits, such as com10 or COM with superscript four.
TEST(SafeComponents, SplitsPlainNames) {
  EXPECT_EQ(SafeComponents(u"a/b\\c.txt"), (std::vector<WideName>{u"a", u"b", u"c.txt"}));
  EXPECT_EQ(SafeComponents(u"a//./b/"), (std::vector<WideName>{u"a", u"b"}));
  EXPECT_EQ(SafeComponents(u"课堂/文件.txt"), (std::vector<WideName>{u"课堂", u"文件.txt"}));
  EXPECT_EQ(SafeComponents(u"..a/b..c/.hidden"), (std::vector<WideName>{u"..a", u"b..c", u".hidden"}));
  EXPECT_EQ(SafeComponents(u"console/com10/lpt.txt"), (std::vector<WideName>{u"console", u"com10", u"lpt.txt"}));
  EXPECT_EQ(SafeComponents(u"COM\u2074/a.~stage.txt"), (std::vector<WideName>{u"COM\u2074", u"a.~stage.txt"}));
}

// Trailing dots and blanks are trimmed from each component, while leading ones are kept.
TEST(SafeComponents, DropsTheDotsAndBlanksThatEndANameAsWindowsDoes) {
  EXPECT_EQ(SafeComponents(u"a. /b../c.txt. "), (std::vector<WideName>{u"a", u"b", u"c.txt"}));
  EXPECT_EQ(SafeComponents(u" lead/.dot"), (std::vector<WideName>{u" lead", u".dot"}));
}

// Refusal is all or nothing: one bad component empties the whole result. Refused are components
// made of dots and blanks other than a single dot, and colons. Also refused are device names in
// any case, with or without an extension and with superscript digits one to three, control and
// wildcard characters, and names ending in the apply's own suffixes in any case, even before a
// trailing dot.
TEST(SafeComponents, RefusesNamesThatCouldLeaveTheRootOrAreNoPlainNames) {
  const std::u16string refused[] = {
      u"..",           u"../x",          u"..\\x",        u"a/..",          u"a/../b",   u"a/.../b",
      u"a/.. /b",      u"a/. ./b",       u"x:stream",     u"a/C:/b",        u"file.txt:Zone.Identifier",
      u"CON",          u"nul.txt",       u"a/Com1.log",   u"LPT9",          u"aux .txt", u"conin$",
      u"a\x01" u"b",   u"what?",         u"star*",        u"pipe|x",        u"q\"uote",  u"<a>",
      u"COM\u00B9",    u"lpt\u00B2.txt", u"a/Com\u00B3",  u"LPT\u00B9 .x",
      // the apply's own files
      u"a.dll.~stage", u"a.dll.1.~aside", u"update.~journal", u"x.~STAGE", u"x.~stage.",
  };
  for (const auto& name : refused) EXPECT_FALSE(SafeComponents(name).has_value()) << std::string(name.begin(), name.end());
}

}  // namespace
}  // namespace unpack
