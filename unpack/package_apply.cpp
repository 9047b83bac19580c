#include "unpack/package_apply.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "platform/system_services.h"
#include "unpack/apply_journal.h"
#include "unpack/apply_names.h"
#include "unpack/package_plan.h"
#include "unpack/package_staging.h"
#include "unpack/path_text.h"

namespace unpack {

namespace {

constexpr std::uint64_t kFreeSpaceMargin = 16ull << 20;

using KeySet = std::unordered_set<std::u16string>;

RetryBudget BudgetOf(const ApplyOptions& options) {
  return RetryBudget(options.sleep ? options.sleep : RetryBudget::Sleep(platform::SleepMs), options.retryBudgetMs);
}

RelativePath Staged(const RelativePath& path) { return WithSuffix(path, kStagingSuffix); }

RelativePath Parent(const RelativePath& path) { return RelativePath(path.begin(), path.end() - 1); }

// The folders of a package as they stand on the disk. A folder that does not
// exist yet is made in phase 1 under the staging name of its topmost missing
// folder (a new root), and the whole new root is renamed into place at once.
struct FolderSurvey {
  std::vector<RelativePath> newRoots;
  KeySet newRootKeys;
  std::vector<RelativePath> toMake;  // staging paths, parents first
  KeySet missing;
  KeySet blocked;  // a link or a file: nothing is written through or into it
};

// Where `path` is written in phase 1: inside its new root's staging folder, or
// beside its target. `folders` is how many of its leading names are folders.
RelativePath StagingPathOf(const RelativePath& path, std::size_t folders, const KeySet& newRootKeys) {
  RelativePath prefix;
  for (std::size_t level = 0; level < folders; ++level) {
    prefix.push_back(path[level]);
    if (newRootKeys.count(PathKey(prefix))) {
      RelativePath staged = path;
      staged[level] += kStagingSuffix;
      return staged;
    }
  }
  return Staged(path);
}

FolderSurvey SurveyFolders(ApplyDisk& disk, const std::vector<RelativePath>& folders) {
  FolderSurvey survey;
  for (const RelativePath& folder : folders) {
    const std::u16string key = PathKey(folder);
    const std::u16string parent = PathKey(Parent(folder));
    if (survey.blocked.count(parent)) {
      survey.blocked.insert(key);
      continue;
    }
    if (survey.missing.count(parent)) {
      survey.missing.insert(key);
      continue;
    }
    const FolderState state = disk.Folder(folder);
    if (state == FolderState::kMissing) {
      survey.missing.insert(key);
      survey.newRoots.push_back(folder);
      survey.newRootKeys.insert(key);
    } else if (state != FolderState::kFolder) {
      survey.blocked.insert(key);
    }
  }
  for (const RelativePath& folder : folders) {
    if (survey.missing.count(PathKey(folder))) {
      survey.toMake.push_back(StagingPathOf(folder, folder.size(), survey.newRootKeys));
    }
  }
  return survey;
}

// Takes back everything phase 1 did: staging files and folders, the journal.
void Abandon(ApplyDisk& disk, const Journal& journal) {
  for (const RelativePath& file : journal.files) disk.RemoveFile(Staged(file));
  for (const RelativePath& folder : journal.folders) disk.RemoveTree(Staged(folder));
  disk.RemoveJournal();
}

// Phase 2: each staged new folder and file renamed into place. Stops, for the
// next start to go on, where a target stays in use.
bool CommitAll(ApplyDisk& disk, const Journal& journal, RetryBudget& budget, std::uint64_t& files,
               RelativePath& stoppedAt) {
  const auto retryWhileBusy = [&budget](const auto& move) {
    for (;;) {
      const ReplaceStatus status = move();
      if (status != ReplaceStatus::kBusy) return status;
      if (!budget.WaitBeforeRetry()) return ReplaceStatus::kBusy;
    }
  };
  for (const RelativePath& folder : journal.folders) {
    if (retryWhileBusy([&] { return disk.PlaceFolder(Staged(folder), folder); }) == ReplaceStatus::kBusy) {
      stoppedAt = folder;
      return false;
    }
  }
  for (const RelativePath& file : journal.files) {
    const ReplaceStatus status = retryWhileBusy([&] { return disk.Replace(Staged(file), file); });
    if (status == ReplaceStatus::kBusy) {
      stoppedAt = file;
      return false;
    }
    if (status == ReplaceStatus::kDone) {
      ++files;
    } else {
      disk.RemoveFile(Staged(file));  // checked before the commit; only a race gets here
    }
  }
  return true;
}

ApplyOutcome Outcome(ApplyResult result, ApplyFault fault, std::string entry, std::vector<std::string> refused) {
  ApplyOutcome outcome;
  outcome.result = result;
  outcome.fault = fault;
  outcome.entry = std::move(entry);
  outcome.refused = std::move(refused);
  return outcome;
}

// What phase 1 writes: its journal, and each file with its staging path.
struct StagingWork {
  Journal journal;
  std::vector<PlannedFile> files;
  std::vector<RelativePath> stagingPaths;
};

// The files whose folders can take them; the others are refused.
StagingWork SortOutFiles(std::vector<PlannedFile>& planned, const FolderSurvey& survey,
                         std::vector<std::string>& refused) {
  StagingWork work;
  work.journal.folders = survey.newRoots;
  work.files.reserve(planned.size());
  work.stagingPaths.reserve(planned.size());
  for (PlannedFile& file : planned) {
    const std::u16string parent = PathKey(Parent(file.target));
    if (survey.blocked.count(parent)) {
      refused.push_back(file.storedName);
      continue;
    }
    if (!survey.missing.count(parent)) work.journal.files.push_back(file.target);
    work.stagingPaths.push_back(StagingPathOf(file.target, file.target.size() - 1, survey.newRootKeys));
    work.files.push_back(std::move(file));
  }
  return work;
}

// Phase 1: the journal first, so that a crash leaves nothing unlisted, then
// the new folders and the staged files. On failure, what was staged is taken
// back and the outcome says why.
std::optional<ApplyOutcome> StageAll(ZipArchive& archive, ApplyDisk& disk, const StagingWork& work,
                                     const FolderSurvey& survey, const StagingThreads& threads,
                                     std::vector<std::string>& refused) {
  if (!disk.WriteJournal(FormatJournal(work.journal))) {
    return Outcome(ApplyResult::kKept, ApplyFault::kWriteFailed, {}, std::move(refused));
  }
  for (const RelativePath& folder : survey.toMake) {
    if (!disk.MakeFolder(folder)) {
      Abandon(disk, work.journal);
      return Outcome(ApplyResult::kKept, ApplyFault::kWriteFailed, PathText(folder), std::move(refused));
    }
  }
  const StagingFault staging = StageFiles(archive.Bytes(), work.files, work.stagingPaths, disk, threads);
  if (staging.fault == ApplyFault::kNone) return std::nullopt;
  Abandon(disk, work.journal);
  const bool corrupt = IsPackageFault(staging.fault);
  if (corrupt) disk.RemovePackage();
  return Outcome(corrupt ? ApplyResult::kRejected : ApplyResult::kKept, staging.fault,
                 work.files[staging.file].storedName, std::move(refused));
}

// Every target must be free before the first rename, or the package waits.
// Fills `committing` with the targets to replace; those the system refuses
// for good are refused.
std::optional<ApplyOutcome> CheckTargets(ApplyDisk& disk, const Journal& journal, RetryBudget& budget,
                                         Journal& committing, std::vector<std::string>& refused) {
  for (const RelativePath& folder : journal.folders) {
    if (disk.Folder(folder) != FolderState::kMissing) {  // something has come there since the survey
      Abandon(disk, journal);
      return Outcome(ApplyResult::kKept, ApplyFault::kTargetBusy, PathText(folder), std::move(refused));
    }
  }
  committing = journal;
  committing.state = JournalState::kCommitting;
  committing.files.clear();
  for (const RelativePath& target : journal.files) {
    ReplaceStatus status;
    while ((status = disk.CheckReplaceable(target)) == ReplaceStatus::kBusy) {
      if (!budget.WaitBeforeRetry()) {
        Abandon(disk, journal);
        return Outcome(ApplyResult::kKept, ApplyFault::kTargetBusy, PathText(target), std::move(refused));
      }
    }
    if (status == ReplaceStatus::kBlocked) {
      disk.RemoveFile(Staged(target));
      refused.push_back(PathText(target));
    } else {
      committing.files.push_back(target);
    }
  }
  return std::nullopt;
}

// A refused line of a journal, for the records.
std::string JournalLine(const char16_t* journal, const std::string& line) {
  return EncodeUtf8(journal) + ": " + line;
}

// A journal names paths in folders that were plain folders when it was
// written. Where a link or a file stands on the way now, someone else put it
// there: the path is left alone and its line refused.
void DropPathsOffPlainFolders(ApplyDisk& disk, std::vector<RelativePath>& paths, char kind,
                              std::vector<std::string>& refused) {
  const auto offPlainFolders = [&](const RelativePath& path) {
    if (path.size() < 2 || disk.Folder(Parent(path)) == FolderState::kFolder) return false;
    refused.push_back(JournalLine(kJournalName, std::string{kind, ' '} + PathText(path)));
    return true;
  };
  paths.erase(std::remove_if(paths.begin(), paths.end(), offPlainFolders), paths.end());
}

}  // namespace

RelativePath WithSuffix(RelativePath path, const WideName& suffix) {
  path.back() += suffix;
  return path;
}

std::uint64_t RequiredFreeBytes(std::uint64_t declaredBytes) {
  const std::uint64_t margin = kFreeSpaceMargin + declaredBytes / 16;
  return declaredBytes > UINT64_MAX - margin ? UINT64_MAX : declaredBytes + margin;
}

ApplyOutcome ApplyPackage(ZipArchive& archive, ApplyDisk& disk, const ApplyOptions& options) {
  PackagePlan plan = PlanPackage(archive);
  std::vector<std::string> refused = std::move(plan.refused);
  if (plan.fault != ApplyFault::kNone) {
    disk.RemovePackage();
    return Outcome(ApplyResult::kRejected, plan.fault, plan.faultEntry, std::move(refused));
  }
  const auto free = disk.FreeBytes();
  if (free && *free < RequiredFreeBytes(plan.declaredBytes)) {
    return Outcome(ApplyResult::kKept, ApplyFault::kNoSpace, {}, std::move(refused));
  }

  const FolderSurvey survey = SurveyFolders(disk, plan.folders);
  const StagingWork work = SortOutFiles(plan.files, survey, refused);
  if (auto failure = StageAll(archive, disk, work, survey, options.threads, refused)) return std::move(*failure);
  RetryBudget budget = BudgetOf(options);
  Journal committing;
  if (auto failure = CheckTargets(disk, work.journal, budget, committing, refused)) return std::move(*failure);

  // Phase 2.
  if (!disk.WriteJournal(FormatJournal(committing))) {
    Abandon(disk, work.journal);
    return Outcome(ApplyResult::kKept, ApplyFault::kWriteFailed, {}, std::move(refused));
  }
  ApplyOutcome outcome = Outcome(ApplyResult::kCommitted, ApplyFault::kNone, {}, std::move(refused));
  RelativePath stoppedAt;
  if (!CommitAll(disk, committing, budget, outcome.files, stoppedAt)) {
    outcome.result = ApplyResult::kUnfinished;
    outcome.fault = ApplyFault::kTargetBusy;
    outcome.entry = PathText(stoppedAt);
    return outcome;
  }
  outcome.files = work.files.size() - (work.journal.files.size() - outcome.files);
  disk.RemovePackage();
  disk.RemoveJournal();
  return outcome;
}

RecoveryOutcome RecoverInterruptedApply(ApplyDisk& disk, const ApplyOptions& options) {
  RecoveryOutcome outcome;
  for (const std::string& line : disk.RemoveSetAside()) outcome.refused.push_back(JournalLine(kAsideListName, line));
  const auto text = disk.ReadJournal();
  if (!text) return outcome;
  auto journal = ParseJournal(*text);
  if (!journal) {
    // Written in one step, so only outside hands get here: nothing in it can be trusted.
    disk.RemoveJournal();
    outcome.result = RecoveryResult::kDiscarded;
    return outcome;
  }
  for (const std::string& line : journal->refused) outcome.refused.push_back(JournalLine(kJournalName, line));
  DropPathsOffPlainFolders(disk, journal->folders, 'd', outcome.refused);
  DropPathsOffPlainFolders(disk, journal->files, 'f', outcome.refused);
  if (journal->state == JournalState::kStaging) {
    Abandon(disk, *journal);
    outcome.result = RecoveryResult::kCleared;
    return outcome;
  }
  // What was renamed before the crash has no staging name any more.
  const auto done = [&disk](const RelativePath& path, bool folder) {
    return folder ? disk.Folder(Staged(path)) == FolderState::kMissing : !disk.FileExists(Staged(path));
  };
  journal->folders.erase(std::remove_if(journal->folders.begin(), journal->folders.end(),
                                        [&](const RelativePath& path) { return done(path, true); }),
                         journal->folders.end());
  journal->files.erase(std::remove_if(journal->files.begin(), journal->files.end(),
                                      [&](const RelativePath& path) { return done(path, false); }),
                       journal->files.end());
  RetryBudget budget = BudgetOf(options);
  std::uint64_t files = 0;
  RelativePath stoppedAt;
  if (!CommitAll(disk, *journal, budget, files, stoppedAt)) {
    outcome.result = RecoveryResult::kUnfinished;
    return outcome;
  }
  disk.RemovePackage();
  disk.RemoveJournal();
  outcome.result = RecoveryResult::kFinished;
  return outcome;
}

}  // namespace unpack
