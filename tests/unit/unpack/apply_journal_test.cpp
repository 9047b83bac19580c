/*
 * Checks the apply journal's text form. FormatJournal output parses back to the same state,
 * folders and files. ParseJournal refuses truncated or malformed text outright. Lines whose names
 * break the name rules go to refused, while the rest of the journal survives. Sample supplies a
 * committing journal with two folders and two files, including a non-ASCII folder name and a file
 * name with a blank. Replaced edits one spot of its formatted text to build each bad case.
 */
#include "unpack/apply_journal.h"

#include <gtest/gtest.h>

#include "memory_disk.h"

namespace unpack {
namespace {

using unpack_test::Path;

Journal Sample() {
  Journal journal;
  journal.state = JournalState::kCommitting;
  journal.folders = {Path("new"), Path("new/\xE8\xAF\xBE")};
  journal.files = {Path("app.dll"), Path("new/\xE8\xAF\xBE/a b.txt")};
  return journal;
}

// Only the first occurrence of from is replaced, so each marker must be unique in the sample text.
// A marker that is not found makes std::string::replace throw std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(ApplyJournal, ReadsBackWhatItWrote) {
  for (const JournalState state : {JournalState::kStaging, JournalState::kCommitting}) {
    Journal journal = Sample();
    journal.state = state;
    const auto parsed = ParseJournal(FormatJournal(journal));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->state, state);
    EXPECT_EQ(parsed->folders, journal.folders);
    EXPECT_EQ(parsed->files, journal.files);
    EXPECT_TRUE(parsed->refused.empty());
  }
  // A default journal with no folders or files also parses.
  EXPECT_TRUE(ParseJournal(FormatJournal(Journal{})));
}

TEST(ApplyJournal, RefusesTextThatIsNotAWholeJournal) {
  const std::string whole = FormatJournal(Sample());
  // "end 2 2" carries the two counts of the sample. Making one disagree with the lines present
  // refuses the whole text, unlike a refused name.
  const std::pair<const char*, std::string> cases[] = {
      {"cut before its end line", whole.substr(0, whole.find("end "))},
      {"last line without its line feed", whole.substr(0, whole.size() - 1)},
      {"counts that do not match", Replaced(whole, "end 2 2", "end 2 3")},
      {"unknown state", Replaced(whole, "committing", "committed")},
      {"other header", Replaced(whole, "journal 1", "journal 2")},
      {"unknown line", Replaced(whole, "f app.dll", "x app.dll")},
      {"line without a name", Replaced(whole, "f app.dll", "f")},
  };
  for (const auto& [what, text] : cases) EXPECT_FALSE(ParseJournal(text)) << what;
}

// Anyone who can write the folder can write the journal: a line whose name
// the name rules refuse is set apart, and the rest of the journal stands.
TEST(ApplyJournal, SetsApartLinesWhoseNamesTheNameRulesRefuse) {
  const std::string whole = FormatJournal(Sample());
  const std::pair<const char*, std::string> refused[] = {
      {"parent step", "f ../app.dll"},
      {"parent step inside", "f new/../../app.dll"},
      {"drive", "f C:/app.dll"},
      {"full path", "f C:\\Program Files\\x\\..\\..\\outside.txt"},
      {"leading separator", "f /etc/app.dll"},
      {"separator it would not write", "f a\\\\app.dll"},
      {"stream", "f app.dll:stream"},
      {"device", "f bin/NUL"},
      {"a name the apply keeps", "f app.dll.~stage"},
      {"dots and blanks it would drop", "f app.dll. "},
      {"empty name", "f "},
  };
  for (const auto& [what, line] : refused) {
    // Each bad line takes the place of the app.dll line, so files keeps only the other file and
    // folders stay as in the sample.
    const auto parsed = ParseJournal(Replaced(whole, "f app.dll", line));
    ASSERT_TRUE(parsed) << what;
    EXPECT_EQ(parsed->refused, std::vector<std::string>{line}) << what;
    EXPECT_EQ(parsed->files, std::vector<RelativePath>{Path("new/\xE8\xAF\xBE/a b.txt")}) << what;
    EXPECT_EQ(parsed->folders, Sample().folders) << what;
  }
  // The line feed in the marker keeps "d new" from also matching the "d new/..." line of the
  // nested folder.
  const auto folderLine = ParseJournal(Replaced(whole, "d new\n", "d ..\\outside\n"));
  ASSERT_TRUE(folderLine);
  EXPECT_EQ(folderLine->refused, std::vector<std::string>{"d ..\\outside"});
  EXPECT_EQ(folderLine->folders, std::vector<RelativePath>{Path("new/\xE8\xAF\xBE")});
}

}  // namespace
}  // namespace unpack
