// The apply on real folders where someone else has planted links: what the
// journals name and what a removal meets is reached through open folders,
// never through a link, also when the link appears half-way.
#include <gtest/gtest.h>
#include <windows.h>

#include "link_maker.h"
#include "unpack/apply_journal.h"
#include "unpack/extract_zip_win32.h"
#include "unpack/folder_disk_win32.h"
#include "zip_fixture.h"

namespace unpack {
namespace {

namespace fs = std::filesystem;
using unpack_test::ReadFileText;
using unpack_test::WriteFileText;

// Names directly in one folder, not recursive, sorted so a test can compare them with a fixed
// list; a link shows up under its own name.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().u8string());
  std::sort(names.begin(), names.end());
  return names;
}

// An installation folder, and beside it a folder it must never reach into.
class PlantedLinkTest : public ::testing::Test {
 protected:
  // The member initializers only build paths, so both folders are created here.
  void SetUp() override {
    fs::create_directories(root_);
    fs::create_directories(outside_);
  }

  // Writes a journal by hand: a header line, the state line, the entry lines, and an end line
  // whose folder and file counts match the lines each test passes in.
  void WriteJournal(const std::string& state, const std::string& lines, int folders, int files) {
    WriteFileText(root_ / "update.~journal", "tavren apply journal 1\n" + state + "\n" + lines + "end " +
                                                 std::to_string(folders) + " " + std::to_string(files) + "\n");
  }

  // Runs the next-start recovery on the install folder, removing the package once it is done.
  RecoveryOutcome Recover() { return RecoverFolder(root_.wstring(), L"update.zip", PackageDisposal::kRemove); }

  unpack_test::ScratchFolder scratch_;
  fs::path root_ = scratch_.path() / "install";
  fs::path outside_ = scratch_.path() / "outside";
  // Declared last so it is destroyed first, removing the links before scratch_ deletes the folders
  // that hold them.
  unpack_test::TestLinks links_;
};

// The committing journal names one file through a folder link. That line alone is refused and
// reported with the journal's name. The outside file and its staged copy are left untouched, and
// the other line is still committed before the journal goes.
TEST_F(PlantedLinkTest, RecoveryNeverCommitsThroughALinkedFolder) {
  WriteFileText(outside_ / "victim.txt", "ORIGINAL");
  WriteFileText(outside_ / "victim.txt.~stage", "ATTACKER");
  ASSERT_TRUE(links_.Make(root_ / "plugins", outside_));
  WriteFileText(root_ / "app.dll", "old app");
  WriteFileText(root_ / "app.dll.~stage", "new app");
  WriteJournal("committing", "f plugins/victim.txt\nf app.dll\n", 0, 2);

  const RecoveryOutcome outcome = Recover();

  EXPECT_EQ(ReadFileText(outside_ / "victim.txt"), "ORIGINAL");
  EXPECT_EQ(ReadFileText(outside_ / "victim.txt.~stage"), "ATTACKER");
  EXPECT_EQ(outcome.refused, std::vector<std::string>{"update.~journal: f plugins/victim.txt"});
  EXPECT_EQ(outcome.result, RecoveryResult::kFinished);
  EXPECT_EQ(ReadFileText(root_ / "app.dll"), "new app") << "the lines that pass are finished";
  EXPECT_FALSE(fs::exists(root_ / "update.~journal"));
}

// A staging journal means recovery deletes staged copies. The one behind the link is kept, and the
// outcome is still kCleared although a line was refused.
TEST_F(PlantedLinkTest, ClearingAStagingNeverRemovesThroughALinkedFolder) {
  WriteFileText(outside_ / "victim.txt.~stage", "not the launcher's");
  ASSERT_TRUE(links_.Make(root_ / "plugins", outside_));
  WriteJournal("staging", "f plugins/victim.txt\n", 0, 1);

  const RecoveryOutcome outcome = Recover();

  EXPECT_EQ(ReadFileText(outside_ / "victim.txt.~stage"), "not the launcher's");
  EXPECT_EQ(outcome.refused, std::vector<std::string>{"update.~journal: f plugins/victim.txt"});
  EXPECT_EQ(outcome.result, RecoveryResult::kCleared);
}

// The removal of a staged folder is under way when another program renames
// the folder away and puts a link to a folder outside in its place.
TEST_F(PlantedLinkTest, LinkSwappedInDuringATreeRemovalIsNotFollowed) {
  // Fifty files make the removal take many steps, so the swap after the first removal leaves later
  // files to be met through the new link.
  const fs::path staged = root_ / "big.~stage";
  fs::create_directories(staged);
  for (int i = 0; i < 50; ++i) WriteFileText(staged / ("f" + std::to_string(i) + ".txt"), "");
  WriteFileText(staged / "zz_victim.txt", "staged copy");
  WriteFileText(outside_ / "zz_victim.txt", "not the launcher's");
  WriteFileText(outside_ / "f1.txt", "not the launcher's either");
  WriteJournal("staging", "d big\n", 1, 0);
  // FolderDisk is built directly, instead of going through RecoverFolder, so that the removal hook
  // can be installed on it.
  FolderDisk disk(root_.wstring(), L"");
  int removed = 0;
  bool swapped = false;
  // Called on each removal; only the first one swaps the folder for a link to outside.
  disk.WatchRemovals([&] {
    if (++removed != 1) return;
    swapped = links_.SwapForLink(staged, root_ / "big.moved", outside_);
  });

  const RecoveryOutcome outcome = RecoverInterruptedApply(disk, ApplyOptions{});

  ASSERT_TRUE(swapped);
  // The outside folder still holds exactly its own two files, so no removal went through the link.
  EXPECT_EQ(Listing(outside_), (std::vector<std::string>{"f1.txt", "zz_victim.txt"}));
  EXPECT_EQ(ReadFileText(outside_ / "zz_victim.txt"), "not the launcher's");
  EXPECT_EQ(outcome.result, RecoveryResult::kCleared);
}

// The list mixes an absolute path under the root, an absolute path that climbs out with .., and a
// relative path through the link. Only the entries that stay inside the root without passing a
// link are acted on.
TEST_F(PlantedLinkTest, SetAsideListNamingFilesOutsideIsRefused) {
  WriteFileText(outside_ / "backup.~aside", "not the launcher's");
  SetFileAttributesW((outside_ / "backup.~aside").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileText(outside_ / "x.dll.1.~aside", "not the launcher's");
  ASSERT_TRUE(links_.Make(root_ / "plugins", outside_));
  WriteFileText(root_ / "old.dll.1.~aside", "set aside by an earlier build");
  WriteFileText(root_ / "new.dll.1.~aside", "set aside");
  const std::string root = root_.u8string() + "\\";
  const std::string escaping = root + "..\\outside\\backup.~aside";
  WriteFileText(root_ / "setaside.~journal",
                escaping + "\n" + root + "old.dll.1.~aside\nplugins/x.dll.1.~aside\nnew.dll.1.~aside\n");

  const RecoveryOutcome outcome = Recover();

  EXPECT_EQ(ReadFileText(outside_ / "backup.~aside"), "not the launcher's");
  EXPECT_EQ(ReadFileText(outside_ / "x.dll.1.~aside"), "not the launcher's");
  EXPECT_EQ(outcome.refused, (std::vector<std::string>{"setaside.~journal: " + escaping,
                                                       "setaside.~journal: plugins/x.dll.1.~aside"}));
  // Only the link is left, so the set-aside files named with and without the root prefix were both
  // removed, along with the list.
  EXPECT_EQ(Listing(root_), std::vector<std::string>{"plugins"}) << "the list and the files it may name are gone";
}

// Windows opens a link to a file itself; Wine follows it whatever the flags,
// so there the link stays and the apply waits rather than touch its target.
TEST_F(PlantedLinkTest, StagingLeftoverThatIsALinkToAFileOutsideNeverReachesIt) {
  // A leftover staging file is a link to a file outside. Whether the apply replaces it and commits
  // or keeps the package, the outside file's text must not change.
  WriteFileText(outside_ / "precious.dll", "not the launcher's");
  ASSERT_TRUE(links_.Make(root_ / "app.dll.~stage", outside_ / "precious.dll"));
  unpack_test::WriteZip(root_ / "update.zip", {{"app.dll", "new app"}});

  const ApplyOutcome outcome =
      ApplyPackageFile((root_ / "update.zip").wstring(), root_.wstring(), PackageDisposal::kRemove);

  EXPECT_EQ(ReadFileText(outside_ / "precious.dll"), "not the launcher's");
  EXPECT_TRUE(outcome.result == ApplyResult::kCommitted || outcome.result == ApplyResult::kKept);
}

}  // namespace
}  // namespace unpack
