#pragma once
// Builds the merge target from the part files of an attempt.

#include <filesystem>
#include <string>

#include "updater/download/part_follower.h"
#include "updater/download/segment_plan.h"

struct MergeOutcome {
  int result;          // kDownloadOk, kMergeTargetNotCreated or kPartNotMerged
  std::string digest;  // MD5 of the merged file, as text, on success
};

// Part 0 becomes the merge target (cut to its segment's length); the first
// end - start bytes of each later part are appended, a part shorter than its
// segment leaving a gap of zero bytes when a later part follows. The digest
// goes on from `digested` (what a PartFollower read ahead) over the rest, in
// the same pass. Each part file is deleted once merged; on failure the
// remaining parts (and the target) are deleted.
MergeOutcome MergeParts(const std::filesystem::path& jobFile, const SegmentPlan& plan,
                        const PackageDigestSoFar& digested = {});
