// The apply on real folders: what only the file system can show.
#include "unpack/folder_disk_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "unpack/apply_journal.h"
#include "unpack/entry_attributes.h"
#include "unpack/extract_zip_win32.h"
#include "running_copy.h"
#include "zip_fixture.h"

namespace unpack {
namespace {

namespace fs = std::filesystem;
using unpack_test::FixtureEntry;
using unpack_test::ReadFileText;
using unpack_test::ScratchFolder;
using unpack_test::WriteFileText;

// A missing path yields INVALID_FILE_ATTRIBUTES, which has every bit set.
DWORD AttributesOf(const fs::path& path) { return GetFileAttributesW(path.c_str()); }

// Last write time as one 64-bit count of FILETIME ticks, high word shifted up by 32, comparable
// with UnixSecondsToTicks; 0 when the attributes cannot be read.
std::uint64_t WriteTicks(const fs::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// Everything below `folder`, relative, in a sorted list.
std::vector<std::string> Listing(const fs::path& folder) {
  // Folders are listed as well as files, with forward slashes and UTF-8 names, so expectations
  // name each parent folder too.
  std::vector<std::string> names;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(item.path(), folder).generic_u8string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Holds a file open without sharing, as a program using it would, on a
// thread of its own, for `ms` milliseconds.
class HeldFile {
 public:
  // Share mode 0 makes every other open of the file fail until the thread has slept ms and closed
  // the handle. file_ is declared before release_, so it is set before the thread that reads it
  // starts.
  HeldFile(const fs::path& path, DWORD ms)
      : file_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)),
        release_([this, ms] {
          Sleep(ms);
          CloseHandle(file_);
        }) {}
  // Joining here makes the end of the scope wait until the file is released, which the busy-budget
  // test relies on before checking the old text.
  ~HeldFile() { release_.join(); }
  // False when the open failed, for example for a missing file.
  bool held() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
  std::thread release_;
};

// An entry whose content is "new " followed by its name, marked read-only through Unix mode bits
// in its external attributes.
FixtureEntry ReadOnlyEntry(const std::string& name) {
  FixtureEntry entry{name, "new " + name};
  entry.external = unpack_test::kUnixReadOnlyFile;
  return entry;
}

class FolderApplyTest : public ::testing::Test {
 protected:
  // The package is written inside the install folder itself, so listings of root_ show update.zip
  // until the apply removes it.
  ApplyOutcome Apply(const std::vector<FixtureEntry>& entries) {
    unpack_test::WriteZip(zip_, entries);
    return ApplyPackageFile(zip_.wstring(), root_.wstring(), PackageDisposal::kRemove);
  }
  // The listing without the package, for tests where keeping or removing it is not the point.
  std::vector<std::string> Installed() const {
    auto names = Listing(root_);
    names.erase(std::remove(names.begin(), names.end(), "update.zip"), names.end());
    return names;
  }

  ScratchFolder scratch_;
  // The lambda creates the install folder while initializing root_; scratch_ is declared first, so
  // its path already exists.
  fs::path root_ = [this] {
    fs::create_directories(scratch_.path() / "install");
    return scratch_.path() / "install";
  }();
  fs::path zip_ = root_ / "update.zip";
};

// One package covers several cases at once. It has nested folders made on demand, read-only from
// Unix mode bits, and hidden from DOS attributes with a DOS made-by. It also has a write time from
// an extended timestamp block and UTF-8 names.
TEST_F(FolderApplyTest, WritesTreeWithNamesAttributesAndTimes) {
  FixtureEntry readOnly{"bin/ro.dll", "ro"};
  readOnly.external = unpack_test::kUnixReadOnlyFile;
  FixtureEntry hidden{"cfg/h.ini", "h"};
  hidden.madeBy = unpack_test::kMadeByDos;
  hidden.external = kHidden | kArchive;
  FixtureEntry stamped{"t.txt", "t"};
  stamped.centralExtra = unpack_test::ExtendedTimestampBlock(1, {1600000000});
  const ApplyOutcome outcome =
      Apply({{"a/b/c.txt", "deep"}, readOnly, hidden, stamped, {"\xE8\xAF\xBE\xE5\xA0\x82/\xE6\x96\x87.txt", "zh"}});

  EXPECT_EQ(outcome.result, ApplyResult::kCommitted);
  EXPECT_EQ(ReadFileText(root_ / "a" / "b" / "c.txt"), "deep");
  EXPECT_EQ(ReadFileText(root_ / L"课堂" / L"文.txt"), "zh");
  EXPECT_TRUE(AttributesOf(root_ / "bin" / "ro.dll") & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(AttributesOf(root_ / "a" / "b" / "c.txt") & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(AttributesOf(root_ / "cfg" / "h.ini") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(WriteTicks(root_ / "t.txt"), UnixSecondsToTicks(1600000000));
  const std::vector<std::string> expected = {"a", "a/b", "a/b/c.txt", "bin", "bin/ro.dll", "cfg", "cfg/h.ini",
                                             "t.txt", "\xE8\xAF\xBE\xE5\xA0\x82",
                                             "\xE8\xAF\xBE\xE5\xA0\x82/\xE6\x96\x87.txt"};
  EXPECT_EQ(Listing(root_), expected) << "the package is removed, nothing else is left";
}

// A read-only target is replaced too, and the result takes the new entry's attributes, which carry
// no read-only flag. The longer old text is fully replaced, not overwritten in place.
TEST_F(FolderApplyTest, ReplacesExistingFilesReadOnlyOnesToo) {
  fs::create_directories(root_ / "d");
  WriteFileText(root_ / "d" / "old.txt", "old content that is longer");
  WriteFileText(root_ / "locked.txt", "old");
  SetFileAttributesW((root_ / "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);

  EXPECT_EQ(Apply({{"d/old.txt", "new"}, {"locked.txt", "new too"}}).result, ApplyResult::kCommitted);
  EXPECT_EQ(ReadFileText(root_ / "d" / "old.txt"), "new");
  EXPECT_EQ(ReadFileText(root_ / "locked.txt"), "new too");
  EXPECT_FALSE(AttributesOf(root_ / "locked.txt") & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Installed(), (std::vector<std::string>{"d", "d/old.txt", "locked.txt"}));
}

// The damaged entry sits among good ones. The result, the fault kind and the entry name are all
// reported, no staging files remain, and the old file keeps its read-only flag.
TEST_F(FolderApplyTest, CorruptPackageLeavesTheFolderExactlyAsItWas) {
  WriteFileText(root_ / "app.dll", "old app");
  WriteFileText(root_ / "ro.txt", "old read-only");
  SetFileAttributesW((root_ / "ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  FixtureEntry damaged{"new/damaged.txt", "new data with a bad checksum"};
  damaged.wrongChecksum = true;
  const ApplyOutcome outcome = Apply({{"app.dll", "new app"}, ReadOnlyEntry("ro.txt"), damaged, {"new/x.txt", "x"}});

  EXPECT_EQ(outcome.result, ApplyResult::kRejected);
  EXPECT_EQ(outcome.fault, ApplyFault::kWrongChecksum);
  EXPECT_EQ(outcome.entry, "new/damaged.txt");
  EXPECT_EQ(Listing(root_), (std::vector<std::string>{"app.dll", "ro.txt"})) << "package removed, no staging files";
  EXPECT_EQ(ReadFileText(root_ / "app.dll"), "old app");
  EXPECT_EQ(ReadFileText(root_ / "ro.txt"), "old read-only");
  EXPECT_TRUE(AttributesOf(root_ / "ro.txt") & FILE_ATTRIBUTE_READONLY);
}

// A read-only staging file left by a killed run neither blocks the apply nor remains afterwards.
TEST_F(FolderApplyTest, ReadOnlyStagingFileOfAKilledRunDoesNotBlock) {
  WriteFileText(root_ / "app.dll.~stage", "half written by a killed run");
  SetFileAttributesW((root_ / "app.dll.~stage").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Apply({{"app.dll", "new app"}}).result, ApplyResult::kCommitted);
  EXPECT_EQ(ReadFileText(root_ / "app.dll"), "new app");
  EXPECT_EQ(Installed(), std::vector<std::string>{"app.dll"});
}

// The test expects a 700 ms hold to end within the apply's waiting budget, so the replace succeeds
// after waiting.
TEST_F(FolderApplyTest, FileHeldForAMomentIsWaitedFor) {
  WriteFileText(root_ / "app.dll", "old app");
  HeldFile held(root_ / "app.dll", 700);
  ASSERT_TRUE(held.held());
  EXPECT_EQ(Apply({{"app.dll", "new app"}, {"b.txt", "b"}}).result, ApplyResult::kCommitted);
  EXPECT_EQ(ReadFileText(root_ / "app.dll"), "new app");
}

// A 6000 ms hold outlasts the budget, so the apply reports kTargetBusy, keeps the package and
// leaves no staging files. The scope ends with the join, so the retry below finds the file free
// and commits.
TEST_F(FolderApplyTest, FileHeldThroughTheBudgetKeepsThePackageAndChangesNothing) {
  WriteFileText(root_ / "app.dll", "old app");
  {
    HeldFile held(root_ / "app.dll", 6000);
    ASSERT_TRUE(held.held());
    const ApplyOutcome outcome = Apply({{"app.dll", "new app"}, {"new/b.txt", "b"}});
    EXPECT_EQ(outcome.result, ApplyResult::kKept);
    EXPECT_EQ(outcome.fault, ApplyFault::kTargetBusy);
    EXPECT_EQ(Listing(root_), (std::vector<std::string>{"app.dll", "update.zip"}));
  }
  EXPECT_EQ(ReadFileText(root_ / "app.dll"), "old app");
  EXPECT_EQ(ApplyPackageFile(zip_.wstring(), root_.wstring(), PackageDisposal::kRemove).result,
            ApplyResult::kCommitted);
  EXPECT_EQ(ReadFileText(root_ / "app.dll"), "new app");
}

// A running executable cannot be replaced in place. It is renamed to a numbered .~aside file
// recorded in setaside.~journal. Once the process ends, a recovery with no update journal deletes
// that copy and the list and reports kNothing.
TEST_F(FolderApplyTest, RunningProgramIsSetAsideReplacedAndItsCopyRemovedLater) {
  unpack_test::RunningCopy running(root_ / "TAVRENLaunch.exe");
  ASSERT_TRUE(running.started());
  const ApplyOutcome outcome = Apply({{"TAVRENLaunch.exe", "the new launcher"}});
  EXPECT_EQ(outcome.result, ApplyResult::kCommitted);
  EXPECT_EQ(ReadFileText(root_ / "TAVRENLaunch.exe"), "the new launcher");
  EXPECT_EQ(Installed(), (std::vector<std::string>{"TAVRENLaunch.exe", "TAVRENLaunch.exe.1.~aside", "setaside.~journal"}))
      << "the running copy cannot be removed yet";

  running.End();
  EXPECT_EQ(RecoverFolder(root_.wstring(), zip_.wstring(), PackageDisposal::kRemove).result, RecoveryResult::kNothing);
  EXPECT_EQ(Installed(), std::vector<std::string>{"TAVRENLaunch.exe"});
}

// Two recoveries on one folder. The committing journal finishes: a.txt comes from its staged copy,
// the already renamed b.txt stays, new.~stage becomes new, and the package is removed. The staging
// journal then deletes read-only staged files and folders and keeps the package for another try.
TEST_F(FolderApplyTest, NextStartFinishesACommitAndClearsAStaging) {
  WriteFileText(root_ / "a.txt", "old a");
  WriteFileText(root_ / "b.txt", "new b");  // renamed before the crash
  WriteFileText(root_ / "a.txt.~stage", "new a");
  fs::create_directories(root_ / "new.~stage" / "sub");
  WriteFileText(root_ / "new.~stage" / "sub" / "n.txt", "new n");
  WriteFileText(zip_, "the package");
  Journal journal;
  journal.state = JournalState::kCommitting;
  journal.folders = {{u"new"}};
  journal.files = {{u"a.txt"}, {u"b.txt"}};
  WriteFileText(root_ / "update.~journal", FormatJournal(journal));
  EXPECT_EQ(RecoverFolder(root_.wstring(), zip_.wstring(), PackageDisposal::kRemove).result, RecoveryResult::kFinished);
  EXPECT_EQ(Listing(root_), (std::vector<std::string>{"a.txt", "b.txt", "new", "new/sub", "new/sub/n.txt"}));
  EXPECT_EQ(ReadFileText(root_ / "a.txt"), "new a");
  // Clears the committed folder so the second part's listing starts from the two plain files.
  fs::remove_all(root_ / "new");

  fs::create_directories(root_ / "made.~stage" / "deeper");
  WriteFileText(root_ / "made.~stage" / "deeper" / "c.txt", "half");
  SetFileAttributesW((root_ / "made.~stage" / "deeper" / "c.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileText(root_ / "a.txt.~stage", "half");
  SetFileAttributesW((root_ / "a.txt.~stage").c_str(), FILE_ATTRIBUTE_READONLY);
  // Written again because the first recovery removed the package.
  WriteFileText(zip_, "the package");
  journal.state = JournalState::kStaging;
  journal.folders = {{u"made"}};
  journal.files = {{u"a.txt"}};
  WriteFileText(root_ / "update.~journal", FormatJournal(journal));
  EXPECT_EQ(RecoverFolder(root_.wstring(), zip_.wstring(), PackageDisposal::kRemove).result, RecoveryResult::kCleared);
  EXPECT_EQ(Listing(root_), (std::vector<std::string>{"a.txt", "b.txt", "update.zip"})) << "the package is kept";
}

// Seven of the ten entries are refused. The backslashed parent-step, leading-slash and drive names
// are cleaned into the root instead. Listing the scratch folder shows nothing was written beside
// install.
TEST_F(FolderApplyTest, NothingIsWrittenOutsideTheRoot) {
  const ApplyOutcome outcome = Apply({{"../outside.txt", "x"},
                                      {"..\\..\\Windows\\x.dll", "in"},
                                      {"/abs.txt", "in"},
                                      {"C:\\drive.txt", "in"},
                                      {"a/../../outside2.txt", "x"},
                                      {"a/..", "x"},
                                      {"s.txt:ads", "x"},
                                      {"NUL", "x"},
                                      {"LPT\xC2\xB2", "x"},
                                      {"a/. ./z.txt", "x"}});
  EXPECT_EQ(outcome.refused.size(), 7u);
  EXPECT_EQ(Installed(), (std::vector<std::string>{"Windows", "Windows/x.dll", "abs.txt", "drive.txt"}));
  EXPECT_EQ(Listing(scratch_.path()),
            (std::vector<std::string>{"install", "install/Windows", "install/Windows/x.dll", "install/abs.txt",
                                      "install/drive.txt"}));
}

// Text that is no zip archive is reported as kBrokenArchive. PackageDisposal alone decides whether
// the file is then kept or removed.
TEST_F(FolderApplyTest, UnreadableArchiveIsRejectedOrKeptAsAsked) {
  WriteFileText(zip_, "not a zip archive");
  EXPECT_EQ(ApplyPackageFile(zip_.wstring(), root_.wstring(), PackageDisposal::kKeep).fault, ApplyFault::kBrokenArchive);
  EXPECT_TRUE(fs::exists(zip_));
  EXPECT_EQ(ApplyPackageFile(zip_.wstring(), root_.wstring(), PackageDisposal::kRemove).result, ApplyResult::kRejected);
  EXPECT_FALSE(fs::exists(zip_));
}

// FreeBytes gives an optional, checked before use; for a real scratch folder it must hold a
// positive byte count.
TEST(FolderDisk, KnowsTheFreeSpaceOfItsVolume) {
  ScratchFolder scratch;
  FolderDisk disk(scratch.path().wstring(), L"");
  const auto free = disk.FreeBytes();
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0u);
}

}  // namespace
}  // namespace unpack
