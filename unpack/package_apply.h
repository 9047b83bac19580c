#pragma once
// Applying an update package as one transaction. Phase 1 stages every file
// beside its target and checks it; phase 2, only once all are staged and
// durable and a journal says so, renames them over their targets. A start
// after a crash finishes phase 2 or clears phase 1, so that the package's
// files are all old or all new.

#include <cstdint>
#include <string>
#include <vector>

#include "unpack/apply_disk.h"
#include "unpack/apply_fault.h"
#include "unpack/package_staging.h"
#include "unpack/retry_budget.h"
#include "unpack/zip_archive.h"

namespace unpack {

struct ApplyOptions {
  StagingThreads threads;
  // How long, in all, files held by another program are waited for.
  std::uint32_t retryBudgetMs = 4000;
  RetryBudget::Sleep sleep;  // platform::SleepMs when empty
};

enum class ApplyResult {
  kCommitted,   // every file is in place (refused entries aside); the package is removed
  kRejected,    // the package is corrupt: nothing is applied and it is removed
  kKept,        // nothing is applied; the package is kept for another start
  kUnfinished,  // a file stayed in use halfway through the renames: the journal lets the next start finish
};

struct ApplyOutcome {
  ApplyResult result = ApplyResult::kCommitted;
  ApplyFault fault = ApplyFault::kNone;
  std::string entry;                 // the entry (stored name) or path the fault concerns
  std::uint64_t files = 0;           // files put in place
  std::vector<std::string> refused;  // entries not written: unsafe names, or a link or file in the way
};

// Space kept free beyond what the package declares.
std::uint64_t RequiredFreeBytes(std::uint64_t declaredBytes);

ApplyOutcome ApplyPackage(ZipArchive& archive, ApplyDisk& disk, const ApplyOptions& options);

enum class RecoveryResult {
  kNothing,     // no interrupted apply
  kCleared,     // staging files of an interrupted phase 1 removed
  kFinished,    // an interrupted phase 2 finished; the package removed
  kUnfinished,  // phase 2 still cannot finish: a file stays in use
  kDiscarded,   // a journal that is no whole journal removed; nothing else done
};

struct RecoveryOutcome {
  RecoveryResult result = RecoveryResult::kNothing;
  // Journal lines not acted on, after the journal's name and ": ": names the
  // name rules refuse, or paths with a link or a file where a folder belongs.
  std::vector<std::string> refused;
};

// What a start does first: finishes or clears an interrupted apply, and
// removes set-aside files that nothing holds any more. The journals are read
// as untrusted input.
RecoveryOutcome RecoverInterruptedApply(ApplyDisk& disk, const ApplyOptions& options);

}  // namespace unpack
