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

TEST(ApplyJournal, ReadsBackWhatItWrote) {
  for (const JournalState state : {JournalState::kStaging, JournalState::kCommitting}) {
    Journal journal = Sample();
    journal.state = state;
    const auto parsed = ParseJournal(FormatJournal(journal));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->state, state);
    EXPECT_EQ(parsed->folders, journal.folders);
    EXPECT_EQ(parsed->files, journal.files);
  }
  EXPECT_TRUE(ParseJournal(FormatJournal(Journal{})));
}

TEST(ApplyJournal, RefusesTextThatIsNotAWholeJournalOrLeavesTheRoot) {
  const std::string whole = FormatJournal(Sample());
  const auto replaced = [&whole](const std::string& from, const std::string& to) {
    std::string text = whole;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"cut before its end line", whole.substr(0, whole.find("end "))},
      {"last line without its line feed", whole.substr(0, whole.size() - 1)},
      {"counts that do not match", replaced("end 2 2", "end 2 3")},
      {"unknown state", replaced("committing", "committed")},
      {"other header", replaced("journal 1", "journal 2")},
      {"parent step", replaced("f app.dll", "f ../app.dll")},
      {"drive", replaced("f app.dll", "f C:/app.dll")},
      {"separator it would not write", replaced("f app.dll", "f a\\\\app.dll")},
      {"empty path", replaced("f app.dll", "f ")},
      {"unknown line", replaced("f app.dll", "x app.dll")},
  };
  for (const auto& [what, text] : cases) EXPECT_FALSE(ParseJournal(text)) << what;
}

}  // namespace
}  // namespace unpack
