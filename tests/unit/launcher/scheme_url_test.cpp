/*
 * Tests how a command line is searched for the scheme prefix, how the remainder after it is judged
 * to be a single argument, and how the registered open command is formatted. Each test runs a
 * table of inputs against expected results. Where no prefix is found, ClientParameters hands back
 * the whole command line unchanged.
 */
#include "launcher/scheme_url.h"

#include <gtest/gtest.h>

#include "launcher/open_command.h"

namespace launcher {
namespace {

// One table row: remainder is empty when no prefix is found, and parameters is what
// ClientParameters must return for the same line.
struct SchemeCase {
  const wchar_t* commandLine;
  std::optional<std::wstring> remainder;
  std::wstring parameters;
};

TEST(SchemeRemainder, TakesEverythingAfterTheFirstPrefixInAnyLetterCase) {
  const SchemeCase cases[] = {
      {L"tavren://room?id=1", L"room?id=1", L"room?id=1"},
      {L"\"tavren://room?id=1\"", L"room?id=1\"", L"room?id=1\""},  // as the registered command quotes it
      {L"-x 5 tavren://abc def", L"abc def", L"abc def"},
      {L"tavren://a tavren://b", L"a tavren://b", L"a tavren://b"},
      {L"tavren://", L"", L""},
      {L"xtavren://y", L"y", L"y"},
      {L"Tavren://room", L"room", L"room"},
      {L"TAVREN://room\" --evil-flag \"x", L"room\" --evil-flag \"x", L"room\" --evil-flag \"x"},
      {L"x TaVrEn://a tavren://b", L"a tavren://b", L"a tavren://b"},
      {L"tavren\u0130://room", std::nullopt, L"tavren\u0130://room"},  // only ASCII letters fold
      {L"tavren:/room", std::nullopt, L"tavren:/room"},
      {L"-page=home", std::nullopt, L"-page=home"},
      {L"", std::nullopt, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SchemeRemainder(c.commandLine), c.remainder) << c.commandLine;
    EXPECT_EQ(ClientParameters(c.commandLine), c.parameters) << c.commandLine;
  }
}

// A remainder passes when it has no blank, tab, line feed or other control character (0x7F and
// 0x85 included) and at most one quote, which must be its last character. The empty remainder
// passes.
TEST(IsOneArgument, RefusesBlanksControlCharactersAndQuotesBeforeTheEnd) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"room?id=1", true},
      {L"room?id=1\"", true},  // the registered command's closing quote
      {L"room?id=1&t=%20", true},
      {L"", true},
      {L"\"", true},
      {L"\u8BFE\u5802?id=1", true},
      {L"room\" --evil \"x", false},
      {L"room\"\"", false},
      {L"\"room", false},
      {L"room\t--evil", false},
      {L"room\n", false},
      {L"room\x7F", false},
      {L"room\x85", false},
      {L"room\x01\"", false},
      {L"room?id=1 --evil-flag C:\\x", false},
      {L"a b c", false},
      {L" ", false},
      {L"room \"", false},
  };
  for (const auto& [remainder, one] : cases) EXPECT_EQ(IsOneArgument(remainder), one) << remainder;
}

TEST(OpenCommand, QuotesThePathAndTheArgument) {
  EXPECT_EQ(FormatOpenCommand(L"C:\\Apps\\T\\TAVRENLaunch.exe"), L"\"C:\\Apps\\T\\TAVRENLaunch.exe\" \"%1\"");
}

// A 600-character folder name makes the path far longer than 260 characters, so any fixed buffer
// of that size would cut it.
TEST(OpenCommand, KeepsPathsLongerThanTheOld260CharacterBuffer) {
  const std::wstring path = L"C:\\" + std::wstring(600, L'p') + L"\\TAVRENLaunch.exe";
  EXPECT_EQ(FormatOpenCommand(path), L"\"" + path + L"\" \"%1\"");
}

}  // namespace
}  // namespace launcher
