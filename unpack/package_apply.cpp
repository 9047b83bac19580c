#include "unpack/package_apply.h"

#include <algorithm>
#include <unordered_set>

#include "platform/system_services.h"
#include "unpack/apply_journal.h"
#include "unpack/package_plan.h"
#include "unpack/package_staging.h"

namespace unpack {

namespace {

constexpr std::uint64_t kFreeSpaceMargin = 16ull << 20;

RetryBudget BudgetOf(const ApplyOptions& options) {
  return RetryBudget(options.sleep ? options.sleep : RetryBudget::Sleep(platform::SleepMs), options.retryBudgetMs);
}

RelativePath StagingPath(const RelativePath& target) { return WithSuffix(target, kStagingSuffix); }

RelativePath Parent(const RelativePath& path) { return RelativePath(path.begin(), path.end() - 1); }

std::string PathText(const RelativePath& path) {
  std::string text;
  for (const WideName& name : path) text += (text.empty() ? "" : "/") + EncodeUtf8(name);
  return text;
}

// Takes back everything phase 1 did: staging files, the folders it made, the journal.
void Abandon(ApplyDisk& disk, const Journal& journal) {
  for (const RelativePath& file : journal.files) disk.RemoveFile(StagingPath(file));
  for (auto folder = journal.folders.rbegin(); folder != journal.folders.rend(); ++folder) {
    disk.RemoveFolderIfEmpty(*folder);
  }
  disk.RemoveJournal();
}

enum class CommitStop { kNone, kBusy };

// Phase 2: each staged file renamed over its target. Stops, for the next start
// to go on, at a target that stays in use.
CommitStop CommitFiles(ApplyDisk& disk, const std::vector<RelativePath>& targets, RetryBudget& budget,
                       std::uint64_t& done, RelativePath& stoppedAt) {
  for (const RelativePath& target : targets) {
    for (;;) {
      const ReplaceStatus status = disk.Replace(StagingPath(target), target);
      if (status == ReplaceStatus::kDone) {
        ++done;
        break;
      }
      if (status == ReplaceStatus::kBlocked) {
        disk.RemoveFile(StagingPath(target));  // checked before the commit; only a race gets here
        break;
      }
      if (!budget.WaitBeforeRetry()) {
        stoppedAt = target;
        return CommitStop::kBusy;
      }
    }
  }
  return CommitStop::kNone;
}

// Marks folders that must not be written through, and the folders phase 1 makes.
struct FolderSurvey {
  std::vector<RelativePath> created;
  std::unordered_set<std::u16string> createdKeys;
  std::unordered_set<std::u16string> blocked;
};

FolderSurvey SurveyFolders(ApplyDisk& disk, const std::vector<RelativePath>& folders) {
  FolderSurvey survey;
  for (const RelativePath& folder : folders) {
    const std::u16string parent = PathKey(Parent(folder));
    if (survey.blocked.count(parent)) {
      survey.blocked.insert(PathKey(folder));
      continue;
    }
    const FolderState state = survey.createdKeys.count(parent) ? FolderState::kMissing : disk.Folder(folder);
    if (state == FolderState::kMissing) {
      survey.createdKeys.insert(PathKey(folder));
      survey.created.push_back(folder);
    } else if (state != FolderState::kFolder) {
      survey.blocked.insert(PathKey(folder));
    }
  }
  return survey;
}

ApplyOutcome Outcome(ApplyResult result, ApplyFault fault, std::string entry, std::vector<std::string> refused) {
  ApplyOutcome outcome;
  outcome.result = result;
  outcome.fault = fault;
  outcome.entry = std::move(entry);
  outcome.refused = std::move(refused);
  return outcome;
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
  std::vector<PlannedFile> files;
  files.reserve(plan.files.size());
  for (PlannedFile& file : plan.files) {
    if (survey.blocked.count(PathKey(Parent(file.target)))) {
      refused.push_back(file.storedName);
    } else {
      files.push_back(std::move(file));
    }
  }

  // Phase 1. The journal comes first, so that a crash leaves nothing unlisted.
  Journal journal;
  journal.folders = survey.created;
  for (const PlannedFile& file : files) journal.files.push_back(file.target);
  if (!disk.WriteJournal(FormatJournal(journal))) {
    return Outcome(ApplyResult::kKept, ApplyFault::kWriteFailed, {}, std::move(refused));
  }
  for (const RelativePath& folder : survey.created) {
    if (!disk.MakeFolder(folder)) {
      Abandon(disk, journal);
      return Outcome(ApplyResult::kKept, ApplyFault::kWriteFailed, PathText(folder), std::move(refused));
    }
  }
  const StagingFault staging = StageFiles(archive.Bytes(), files, disk, options.threads);
  if (staging.fault != ApplyFault::kNone) {
    Abandon(disk, journal);
    const bool corrupt = IsPackageFault(staging.fault);
    if (corrupt) disk.RemovePackage();
    return Outcome(corrupt ? ApplyResult::kRejected : ApplyResult::kKept, staging.fault,
                   files[staging.file].storedName, std::move(refused));
  }

  // Every target must be free before the first rename, or the package waits.
  RetryBudget budget = BudgetOf(options);
  std::vector<RelativePath> targets;
  targets.reserve(files.size());
  for (const PlannedFile& file : files) {
    if (survey.createdKeys.count(PathKey(Parent(file.target)))) {
      targets.push_back(file.target);  // a folder this apply made holds nothing to replace
      continue;
    }
    ReplaceStatus status;
    while ((status = disk.CheckReplaceable(file.target)) == ReplaceStatus::kBusy) {
      if (!budget.WaitBeforeRetry()) {
        Abandon(disk, journal);
        return Outcome(ApplyResult::kKept, ApplyFault::kTargetBusy, file.storedName, std::move(refused));
      }
    }
    if (status == ReplaceStatus::kBlocked) {
      disk.RemoveFile(StagingPath(file.target));
      refused.push_back(file.storedName);
    } else {
      targets.push_back(file.target);
    }
  }

  // Phase 2.
  journal.state = JournalState::kCommitting;
  const std::vector<RelativePath> staged = std::move(journal.files);
  journal.files = targets;
  if (!disk.WriteJournal(FormatJournal(journal))) {
    journal.files = staged;
    Abandon(disk, journal);
    return Outcome(ApplyResult::kKept, ApplyFault::kWriteFailed, {}, std::move(refused));
  }
  ApplyOutcome outcome = Outcome(ApplyResult::kCommitted, ApplyFault::kNone, {}, std::move(refused));
  RelativePath stoppedAt;
  if (CommitFiles(disk, targets, budget, outcome.files, stoppedAt) == CommitStop::kBusy) {
    outcome.result = ApplyResult::kUnfinished;
    outcome.fault = ApplyFault::kTargetBusy;
    outcome.entry = PathText(stoppedAt);
    return outcome;
  }
  disk.RemovePackage();
  disk.RemoveJournal();
  return outcome;
}

RecoveryResult RecoverInterruptedApply(ApplyDisk& disk, const ApplyOptions& options) {
  disk.RemoveSetAside();
  const auto text = disk.ReadJournal();
  if (!text) return RecoveryResult::kNothing;
  const auto journal = ParseJournal(*text);
  if (!journal) {
    // Written in one step, so only outside damage gets here: nothing in it can be trusted.
    disk.RemoveJournal();
    return RecoveryResult::kCleared;
  }
  if (journal->state == JournalState::kStaging) {
    Abandon(disk, *journal);
    return RecoveryResult::kCleared;
  }
  std::vector<RelativePath> pending;
  for (const RelativePath& target : journal->files) {
    if (disk.FileExists(StagingPath(target))) pending.push_back(target);
  }
  RetryBudget budget = BudgetOf(options);
  std::uint64_t done = 0;
  RelativePath stoppedAt;
  if (CommitFiles(disk, pending, budget, done, stoppedAt) == CommitStop::kBusy) return RecoveryResult::kUnfinished;
  disk.RemovePackage();
  disk.RemoveJournal();
  return RecoveryResult::kFinished;
}

}  // namespace unpack
