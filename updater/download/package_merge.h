#pragma once
// Builds the merge target from the part files of an attempt.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "updater/download/download_cause.h"
#include "updater/download/part_follower.h"
#include "updater/download/segment_plan.h"

struct MergeOutcome {
  std::optional<DownloadCause> failure;  // none: merged
  std::string digest;                    // MD5 of the merged file, as text, once merged
};

// Every part must hold at least its segment's length, or nothing is written.
// Part 0 becomes the merge target (cut to its segment's length); the first
// end - start bytes of each later part are appended. Every write is checked;
// nothing fills a gap. The digest goes on from `digested` (what a
// PartFollower read ahead) over the rest, in the same pass. Each part file is
// deleted once merged; on failure, or when `stopRequested` says so, the
// remaining parts and the target are deleted.
MergeOutcome MergeParts(const std::filesystem::path& jobFile, const SegmentPlan& plan,
                        const PackageDigestSoFar& digested = {}, const std::function<bool()>& stopRequested = {});
