#pragma once
// Phase 1 of an apply: every planned file written under its staging name,
// checked as it is read, on several threads.

#include <cstddef>
#include <vector>

#include "unpack/apply_disk.h"
#include "unpack/package_plan.h"

namespace unpack {

struct StagingFault {
  ApplyFault fault = ApplyFault::kNone;
  std::size_t file = 0;  // index into the files, when there is a fault
};

struct StagingThreads {
  unsigned writers = 3;    // read, inflate, check and write: a core each, and one more to use the time others wait in system calls
  unsigned finishers = 8;  // make written files durable: waits for the disk
};

// Writes each file to its staging path (`stagingPaths`, one per file). Stops
// at the first fault; staging files already written stay for the caller to
// remove.
StagingFault StageFiles(const ArchiveBytes& bytes, const std::vector<PlannedFile>& files,
                        const std::vector<RelativePath>& stagingPaths, ApplyDisk& disk, const StagingThreads& threads);

}  // namespace unpack
