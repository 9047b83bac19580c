/*
 * Tests ApplyPackage and RecoverInterruptedApply against a MemoryDisk, with zip archives built in
 * memory by the fixture helpers. Each test starts from Installation(), applies a package made from
 * FixtureEntry lists and checks the outcome's result, fault, entry and refused list against the
 * disk's files, folders and journal. Quick() turns sleeping into a no-op, and some tests swap in a
 * recorder, so retry pauses cost no time and can be checked. The crash test counts the changes of
 * one full apply, then repeats it with a crash after each count and runs NextStart to show that
 * every interrupted state ends fully applied.
 */
#include "unpack/package_apply.h"

#include <gtest/gtest.h>

#include <functional>

#include "memory_disk.h"
#include "unpack/apply_journal.h"
#include "unpack/entry_attributes.h"
#include "zip_fixture.h"

namespace unpack {
namespace {

using unpack_test::FixtureEntry;
using unpack_test::MemoryDisk;
using unpack_test::Path;

// The package's own path inside the installation; a committed or rejected apply removes it, while
// a kept one leaves it.
constexpr char kPackage[] = "update.zip";

// An installation: an untouched file, two files the package replaces (one
// read-only), a folder.
MemoryDisk Installation() {
  MemoryDisk disk;
  disk.folders = {"bin"};
  disk.files["keep.txt"].data = "not in the package";
  disk.files["app.dll"].data = "old app";
  // Read-only and already durable, so replacing it covers a read-only target.
  disk.files["bin/core.dll"] = MemoryDisk::File{"old core", kReadOnly, {}, true};
  disk.files[kPackage].data = "the package";
  // 1 << 40 bytes free, far above what these small packages need.
  disk.freeBytes = 1ull << 40;
  return disk;
}

FixtureEntry ReadOnly(FixtureEntry entry) {
  // Unix mode 0444 in the high half of the external attributes.
  entry.external = unpack_test::kUnixReadOnlyFile;
  return entry;
}

// Half replaces, half is new, in folders old and new.
const std::vector<FixtureEntry>& GoodPackage() {
  // Four entries: app.dll and bin/core.dll replace files, bin/new.dll is new in an old folder, and
  // settings.cfg needs two new folders.
  static const std::vector<FixtureEntry> entries = {
      {"app.dll", std::string(40000, 'a')},
      {"bin/core.dll", "new core"},
      {"bin/new.dll", "new library"},
      ReadOnly({"fresh/deep/settings.cfg", "read-only and new"}),
  };
  return entries;
}

std::map<std::string, std::string> Contents(const MemoryDisk& disk) {
  std::map<std::string, std::string> contents;
  // Compares only data, so attributes, times and durability do not affect equality.
  for (const auto& [path, file] : disk.files) contents[path] = file.data;
  return contents;
}

ApplyOptions Quick() {
  ApplyOptions options;
  options.sleep = [](std::uint32_t) {};
  // Two threads of each kind; tests that need other counts set their own.
  options.threads = StagingThreads{2, 2};
  return options;
}

ApplyOutcome Apply(MemoryDisk& disk, const std::vector<unsigned char>& zip, const ApplyOptions& options = Quick()) {
  auto archive = ZipArchive::OpenMemory(zip.data(), zip.size());
  // A package that does not open fails the test but still yields a default outcome, so the caller
  // carries on.
  EXPECT_TRUE(archive);
  return archive ? ApplyPackage(*archive, disk, options) : ApplyOutcome{};
}

bool HasLeftovers(const MemoryDisk& disk) {
  for (const auto& [path, file] : disk.files) {
    // Any ".~" in a path counts as a staged or set-aside file left behind.
    if (path.find(".~") != std::string::npos) return true;
  }
  return disk.journal.has_value();
}

void ExpectAllNew(const MemoryDisk& disk) {
  EXPECT_EQ(disk.files.at("app.dll").data, std::string(40000, 'a'));
  EXPECT_EQ(disk.files.at("bin/core.dll").data, "new core");
  EXPECT_EQ(disk.files.at("bin/new.dll").data, "new library");
  EXPECT_EQ(disk.files.at("fresh/deep/settings.cfg").data, "read-only and new");
  // The entry's 0444 mode comes out as kReadOnly, and the archive bit is expected as well.
  EXPECT_EQ(disk.files.at("fresh/deep/settings.cfg").attributes, kArchive | kReadOnly);
  EXPECT_EQ(disk.files.at("keep.txt").data, "not in the package");
  EXPECT_EQ(disk.files.count(kPackage), 0u);
  EXPECT_FALSE(HasLeftovers(disk));
}

TEST(ApplyPackage, PutsEveryFileInPlaceDurablyAndRemovesThePackage) {
  // Writers and finishers as configured, down to none of the latter.
  for (const StagingThreads threads : {StagingThreads{1, 0}, StagingThreads{2, 2}, StagingThreads{3, 8}}) {
    MemoryDisk disk = Installation();
    ApplyOptions options = Quick();
    options.threads = threads;
    const ApplyOutcome outcome = Apply(disk, unpack_test::ZipBytes(GoodPackage()), options);
    EXPECT_EQ(outcome.result, ApplyResult::kCommitted);
    EXPECT_EQ(outcome.files, 4u);
    ExpectAllNew(disk);
    // bin/core.dll is left out because Installation already marks it durable, so checking it would
    // prove nothing.
    for (const char* path : {"app.dll", "bin/new.dll", "fresh/deep/settings.cfg"}) {
      EXPECT_TRUE(disk.files.at(path).durable) << path;
    }
    // Only the folders that new files need are created, each level of fresh/deep included.
    EXPECT_EQ(disk.folders, (std::set<std::string>{"bin", "fresh", "fresh/deep"}));
  }
}

TEST(ApplyPackage, OfTwoEntriesWithOneNameTheLaterWins) {
  MemoryDisk disk = Installation();
  // The two names differ only in letter case.
  ASSERT_EQ(Apply(disk, unpack_test::ZipBytes({{"App.dll", "first"}, {"app.DLL", "second"}})).result,
            ApplyResult::kCommitted);
  EXPECT_EQ(disk.files.at("app.DLL").data, "second");
  EXPECT_FALSE(HasLeftovers(disk));
}

struct CorruptCase {
  const char* what;
  FixtureEntry entry;
  // Built positionally in the cases below as {flags, method, crc, compressedSize, size}.
  unpack_test::EntryPatch patch;
  ApplyFault fault;
};

TEST(ApplyPackage, CorruptPackageAppliesNothingAndIsRemoved) {
  FixtureEntry stored{"fresh/bad.bin", std::string(1000, 's')};
  stored.deflate = false;
  FixtureEntry deflated{"fresh/bad.bin", std::string(1000, 'd')};
  FixtureEntry notDeflate{"fresh/bad.bin", std::string(1000, '\xFF')};  // a reserved block type
  notDeflate.deflate = false;
  FixtureEntry wrongCrc{"fresh/bad.bin", "data whose stored checksum is wrong"};
  wrongCrc.wrongChecksum = true;
  // For example {{}, {}, {}, {}, 2000} sets only the size field, {1, ...} sets flag bit 0
  // (encryption), method 12 is bzip2, and method 8 makes the reader inflate stored 0xFF bytes.
  const CorruptCase cases[] = {
      {"stored entry declaring 2000 bytes, holding 1000", stored, {{}, {}, {}, {}, 2000}, ApplyFault::kTooShort},
      {"deflated entry declaring 2000 bytes, holding 1000", deflated, {{}, {}, {}, {}, 2000}, ApplyFault::kTooShort},
      {"deflated entry declaring 10 bytes, holding 1000", deflated, {{}, {}, {}, {}, 10}, ApplyFault::kTooLong},
      {"wrong checksum", wrongCrc, {}, ApplyFault::kWrongChecksum},
      {"encrypted", deflated, {1, {}, {}, {}, {}}, ApplyFault::kEncrypted},
      {"bzip2", deflated, {{}, 12, {}, {}, {}}, ApplyFault::kUnsupportedMethod},
      {"data that does not inflate", notDeflate, {{}, 8, {}, {}, {}}, ApplyFault::kDamagedData},
  };
  for (const CorruptCase& c : cases) {
    MemoryDisk disk = Installation();
    const auto before = Contents(disk);
    std::vector<FixtureEntry> entries = GoodPackage();
    // Index 2 puts it after app.dll and bin/core.dll, so a fault there must also undo work already
    // staged.
    entries.insert(entries.begin() + 2, c.entry);  // files before it are staged already
    auto zip = unpack_test::ZipBytes(entries);
    // Patches the local and central headers alike, so the fault is in the data and not a header
    // mismatch.
    unpack_test::PatchEntry(zip, c.entry.name, c.patch);

    const ApplyOutcome outcome = Apply(disk, zip);

    EXPECT_EQ(outcome.result, ApplyResult::kRejected) << c.what;
    EXPECT_EQ(outcome.fault, c.fault) << c.what;
    EXPECT_EQ(outcome.entry, c.entry.name) << c.what;
    // Expected: the installation as it was, with only the package removed.
    auto after = before;
    after.erase(kPackage);
    EXPECT_EQ(Contents(disk), after) << c.what;
    EXPECT_EQ(disk.folders, std::set<std::string>{"bin"}) << c.what << ": the folders it staged are gone";
    EXPECT_FALSE(disk.journal) << c.what;
  }
}

// Windows holds no file and folder of one name, whatever the letter case:
// such a package could never apply, and is corrupt like a damaged one.
TEST(ApplyPackage, PackageWithAFileAndAFolderOfOneNameIsRejectedAndRemoved) {
  // A trailing slash and the folder attribute make this entry a folder.
  FixtureEntry folder{"new/", ""};
  folder.external = unpack_test::kUnixFolder;
  // Each pair lists the entries to add and the name outcome.entry must report, which is the file
  // entry's spelling in every clashing case.
  const std::pair<std::vector<FixtureEntry>, const char*> cases[] = {
      {{folder, {"new", "a file"}}, "new"},
      {{{"new", "a file"}, folder}, "new"},
      {{{"new/a.txt", "a"}, {"new", "a file"}}, "new"},
      {{{"New/a.txt", "a"}, {"nEW", "a file"}}, "nEW"},
      {{{"keep.txt/x", "x"}}, nullptr},  // a file where the installation has one: refused, not corrupt
      {{{"\xC3\x89t\xC3\xA9/a.txt", "a"}, {"\xC3\xA9T\xC3\x89", "a file"}}, "\xC3\xA9T\xC3\x89"},
      {{{"\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/a", "a"}, {"\xD0\xBF\xD0\x90\xD0\x9F\xD0\x9A\xD0\x90", "f"}},
       "\xD0\xBF\xD0\x90\xD0\x9F\xD0\x9A\xD0\x90"},
  };
  for (const auto& [entries, clash] : cases) {
    MemoryDisk disk = Installation();
    const auto before = Contents(disk);
    std::vector<FixtureEntry> package = GoodPackage();
    package.insert(package.end(), entries.begin(), entries.end());
    const ApplyOutcome outcome = Apply(disk, unpack_test::ZipBytes(package));
    // Only the result is checked for the case that collides with the installation rather than
    // within the package.
    if (!clash) {
      EXPECT_EQ(outcome.result, ApplyResult::kCommitted);
      continue;
    }
    EXPECT_EQ(outcome.result, ApplyResult::kRejected) << clash;
    EXPECT_EQ(outcome.fault, ApplyFault::kNameClash) << clash;
    EXPECT_EQ(outcome.entry, clash);
    auto after = before;
    after.erase(kPackage);
    EXPECT_EQ(Contents(disk), after) << clash;
    EXPECT_FALSE(disk.journal) << clash;
  }
}

TEST(ApplyPackage, ArchiveWhoseDirectoryEndsEarlyIsBroken) {
  auto zip = unpack_test::ZipBytes({{"a.txt", "first"}, {"b.txt", "second"}});
  const std::string text(zip.begin(), zip.end());
  // Turns the second central header's signature into "XPK..."-less bytes, so the directory stops
  // after the first entry.
  zip[text.find("PK\x01\x02", text.find("PK\x01\x02") + 1)] = 'X';
  MemoryDisk disk = Installation();
  const ApplyOutcome outcome = Apply(disk, zip);
  EXPECT_EQ(outcome.result, ApplyResult::kRejected);
  EXPECT_EQ(outcome.fault, ApplyFault::kBrokenArchive);
  // The first entry's header is intact, yet nothing from the archive is written.
  EXPECT_EQ(disk.files.count("a.txt"), 0u);
}

TEST(ApplyPackage, FaultsOfTheMomentKeepThePackageAndChangeNothing) {
  const auto zip = unpack_test::ZipBytes(GoodPackage());
  struct Case {
    const char* what;
    std::function<void(MemoryDisk&)> arrange;
    ApplyFault fault;
  };
  const Case cases[] = {
      {"a small volume", [](MemoryDisk& d) { d.freeBytes = RequiredFreeBytes(40000 + 8 + 11 + 17) - 1; },
       ApplyFault::kNoSpace},
      {"a target held past the budget", [](MemoryDisk& d) { d.busy["bin/core.dll"] = 1000; }, ApplyFault::kTargetBusy},
  };
  for (const Case& c : cases) {
    MemoryDisk disk = Installation();
    c.arrange(disk);
    const auto before = Contents(disk);
    const ApplyOutcome outcome = Apply(disk, zip);
    EXPECT_EQ(outcome.result, ApplyResult::kKept) << c.what;
    EXPECT_EQ(outcome.fault, c.fault) << c.what;
    EXPECT_EQ(Contents(disk), before) << c.what;
    EXPECT_EQ(disk.folders, std::set<std::string>{"bin"}) << c.what;
    EXPECT_FALSE(disk.journal) << c.what;
  }
}

TEST(ApplyPackage, TargetInUseForAMomentIsWaitedForWithGrowingPauses) {
  MemoryDisk disk = Installation();
  // Three in-use answers cause three waits; the fourth check finds the file free.
  disk.busy["app.dll"] = 3;
  std::vector<std::uint32_t> pauses;
  ApplyOptions options = Quick();
  options.sleep = [&pauses](std::uint32_t ms) { pauses.push_back(ms); };
  EXPECT_EQ(Apply(disk, unpack_test::ZipBytes(GoodPackage()), options).result, ApplyResult::kCommitted);
  ExpectAllNew(disk);
  // The pauses start at 50 ms and double each time.
  EXPECT_EQ(pauses, (std::vector<std::uint32_t>{50, 100, 200}));
}

TEST(ApplyPackage, BudgetForFilesInUseIsAFewSecondsInAll) {
  MemoryDisk disk = Installation();
  disk.busy["app.dll"] = 1000;
  std::uint64_t waited = 0;
  ApplyOptions options = Quick();
  options.sleep = [&waited](std::uint32_t ms) { waited += ms; };
  EXPECT_EQ(Apply(disk, unpack_test::ZipBytes(GoodPackage()), options).result, ApplyResult::kKept);
  // The waits must add up to exactly the budget: no pause may run past it.
  EXPECT_EQ(waited, options.retryBudgetMs);
  EXPECT_LE(options.retryBudgetMs, 5000u);
}

TEST(ApplyPackage, NeverWritesThroughALinkOrWhereAFileStands) {
  MemoryDisk disk = Installation();
  disk.folders.insert("linked");
  disk.links.insert("linked");
  disk.files["plain"].data = "a file where the package wants a folder";
  // Entries under a link, under a file, and a file where a folder stands are each refused by name
  // in entry order, while ok.txt still commits.
  const ApplyOutcome outcome =
      Apply(disk, unpack_test::ZipBytes({{"linked/x.dll", "x"}, {"linked/sub/y.dll", "y"}, {"plain/z.txt", "z"},
                                         {"bin", "a file where a folder stands"}, {"ok.txt", "ok"}}));
  EXPECT_EQ(outcome.result, ApplyResult::kCommitted);
  EXPECT_EQ(outcome.refused, (std::vector<std::string>{"linked/x.dll", "linked/sub/y.dll", "plain/z.txt", "bin"}));
  EXPECT_EQ(disk.files.at("ok.txt").data, "ok");
  EXPECT_EQ(disk.files.at("plain").data, "a file where the package wants a folder");
  // No folder is made inside the linked folder.
  EXPECT_EQ(disk.folders.count("linked/sub"), 0u);
  EXPECT_FALSE(HasLeftovers(disk));
}

TEST(ApplyPackage, UnsafeNamesAreRefusedAndTheRestApplied) {
  MemoryDisk disk = Installation();
  const ApplyOutcome outcome =
      Apply(disk, unpack_test::ZipBytes({{"../evil.txt", "x"}, {"COM\xC2\xB9", "x"}, {"a.dll.~stage", "x"}, {"ok.txt", "ok"}}));
  EXPECT_EQ(outcome.result, ApplyResult::kCommitted);
  EXPECT_EQ(outcome.refused, (std::vector<std::string>{"../evil.txt", "COM\xC2\xB9", "a.dll.~stage"}));
  EXPECT_EQ(disk.files.at("ok.txt").data, "ok");
}

// A journal is untrusted input. Lines the name rules refuse, and paths with a
// link or a file where their folders were, are left alone and reported; the
// other lines are finished or cleared as ever.
TEST(RecoverInterruptedApply, LeavesAloneWhatAJournalNamesOutsideTheRulesOrThroughALink) {
  // Both journal states must refuse the same lines; only app.dll's fate differs.
  for (const char* state : {"staging", "committing"}) {
    MemoryDisk disk = Installation();
    disk.folders.insert("plugins");
    disk.links.insert("plugins");  // a link to a folder elsewhere
    disk.files["plugins/victim.txt"].data = "ORIGINAL";
    // A staged file behind the link that recovery must not move over victim.txt.
    disk.files["plugins/victim.txt.~stage"].data = "ATTACKER";
    disk.files["notes.txt"].data = "a file where a folder was";
    disk.files["notes.txt/a.txt.~stage"].data = "x";
    disk.files["app.dll.~stage"].data = "new app";
    disk.journal = std::string("tavren apply journal 1\n") + state +
                   "\nf plugins/victim.txt\nf ../outside.txt\nf notes.txt/a.txt\nf app.dll\nend 0 4\n";

    const RecoveryOutcome outcome = RecoverInterruptedApply(disk, Quick());

    // The expected order puts the name-rule refusal first, although its line comes second in the
    // journal.
    EXPECT_EQ(outcome.refused, (std::vector<std::string>{"update.~journal: f ../outside.txt",
                                                         "update.~journal: f plugins/victim.txt",
                                                         "update.~journal: f notes.txt/a.txt"}))
        << state;
    // Neither the target nor the staged file behind the link is touched.
    EXPECT_EQ(disk.files.at("plugins/victim.txt").data, "ORIGINAL") << state;
    EXPECT_EQ(disk.files.at("plugins/victim.txt.~stage").data, "ATTACKER") << state;
    EXPECT_EQ(disk.files.count("notes.txt/a.txt.~stage"), 1u) << state;
    const bool committing = std::string(state) == "committing";
    // "committing" finishes app.dll from its staged copy, while "staging" clears it and keeps the
    // old file; either way the staged copy goes.
    EXPECT_EQ(outcome.result, committing ? RecoveryResult::kFinished : RecoveryResult::kCleared) << state;
    EXPECT_EQ(disk.files.at("app.dll").data, committing ? "new app" : "old app") << state;
    EXPECT_EQ(disk.files.count("app.dll.~stage"), 0u) << state;
    EXPECT_FALSE(disk.journal) << state;
  }
}

TEST(RecoverInterruptedApply, RemovesAJournalThatIsNoWholeJournalAndNothingElse) {
  MemoryDisk disk = Installation();
  disk.files["app.dll.~stage"].data = "new app";
  disk.journal = "tavren apply journal 1\ncommitting\nf app.dll\n";  // no end line
  // Without an end line the journal is discarded unread: app.dll stays old and the package stays
  // for the next start.
  EXPECT_EQ(RecoverInterruptedApply(disk, Quick()).result, RecoveryResult::kDiscarded);
  EXPECT_FALSE(disk.journal);
  EXPECT_EQ(disk.files.at("app.dll").data, "old app");
  EXPECT_EQ(disk.files.count(kPackage), 1u);
}

// What a start does: finish or clear, then apply a package that is still there.
void NextStart(MemoryDisk& disk, const std::vector<unsigned char>& zip) {
  // Recovery comes first, so a half-done apply is settled before the package is applied again.
  RecoverInterruptedApply(disk, Quick());
  if (disk.files.count(kPackage)) Apply(disk, zip);
}

TEST(ApplyPackage, EveryCrashPointLeavesEachFileOldOrNewAndTheNextStartFinishes) {
  const auto zip = unpack_test::ZipBytes(GoodPackage());
  // A crash-free run gives the total number of changes; more than 20 means every phase is cut
  // somewhere.
  MemoryDisk counting = Installation();
  Apply(counting, zip);
  ASSERT_GT(counting.changes, 20);

  // crashAt equal to the total loses no change at all, so the upper bound is inclusive.
  for (int crashAt = 0; crashAt <= counting.changes; ++crashAt) {
    MemoryDisk disk = Installation();
    disk.changesBeforeCrash = crashAt;
    Apply(disk, zip);
    // Cleared before recovery, so the next start runs to the end.
    disk.changesBeforeCrash = -1;

    const auto is = [&disk](const char* path, const std::string& data) {
      return disk.files.count(path) && disk.files.at(path).data == data;
    };
    EXPECT_TRUE(is("app.dll", "old app") || is("app.dll", std::string(40000, 'a'))) << crashAt;
    EXPECT_TRUE(is("bin/core.dll", "old core") || is("bin/core.dll", "new core")) << crashAt;
    EXPECT_TRUE(!disk.files.count("bin/new.dll") || is("bin/new.dll", "new library")) << crashAt;
    EXPECT_TRUE(!disk.files.count("fresh/deep/settings.cfg") || is("fresh/deep/settings.cfg", "read-only and new"))
        << crashAt;
    // fresh exists exactly when its file does, so a new folder is placed whole, never empty or
    // half filled.
    EXPECT_EQ(disk.folders.count("fresh"), disk.files.count("fresh/deep/settings.cfg"))
        << crashAt << ": a new folder appears whole";

    NextStart(disk, zip);
    ExpectAllNew(disk);
    // Stops at the first failing crash point and names it, instead of repeating failures for every
    // later count.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "crash after " << crashAt << " changes";
      return;
    }
  }
}

}  // namespace
}  // namespace unpack
