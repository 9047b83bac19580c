#include "updater/download/package_merge.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/append_file.h"
#include "updater/download/background_digest.h"
#include "updater/download/job_files.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlockSize = 1 << 20;

std::uint64_t LengthOf(const SegmentRange& range) { return range.end - range.start; }

// Appends to the target and digests what the follower has not read yet.
class MergeWriter {
 public:
  MergeWriter(const fs::path& jobFile, std::uint64_t length, const PackageDigestSoFar& digested,
              const std::function<bool()>& stopRequested)
      : target_(jobFile), position_(length), digested_(digested.bytes), digest_(digested.md5),
        stopRequested_(stopRequested) {}

  // Digests the target's own bytes (part 0's) beyond the follower's reach.
  std::optional<DownloadCause> DigestFront() {
    if (digested_ >= position_) return std::nullopt;
    std::ifstream front(target_.Path(), std::ios::binary);
    front.seekg(static_cast<std::streamoff>(digested_));
    for (std::uint64_t at = digested_; at < position_;) {
      if (Stopped()) return DownloadCause(CauseKind::Stopped);
      std::vector<char>& block = FreeBlock();
      front.read(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), position_ - at)));
      const auto count = static_cast<std::size_t>(front.gcount());
      if (count == 0) return ReadFailure(target_.Path());
      if (Digest(at, block.data(), count)) BlockHandedOver();
      at += count;
    }
    return std::nullopt;
  }

  // Appends the first end - start bytes of a part file at its segment's place.
  std::optional<DownloadCause> AppendPart(const fs::path& partFile, const SegmentRange& range) {
    std::ifstream part(partFile, std::ios::binary);
    if (!part) return ReadFailure(partFile);
    for (std::uint64_t left = LengthOf(range); left > 0;) {
      if (Stopped()) return DownloadCause(CauseKind::Stopped);
      std::vector<char>& block = FreeBlock();
      part.read(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), left)));
      const auto count = static_cast<std::size_t>(part.gcount());
      // Checked before the merge began: the part shrank since.
      if (count == 0) return ReadFailure(partFile);
      if (const std::error_code error = target_.Append(std::string_view(block.data(), count))) {
        return DownloadCause(CauseKind::PartNotMerged).WithFile(target_.Path(), error);
      }
      if (Digest(position_, block.data(), count)) BlockHandedOver();
      position_ += count;
      left -= count;
    }
    return std::nullopt;
  }

  std::string Finish() {
    target_.Close();
    return digest_.Finish();
  }

 private:
  bool Stopped() const { return stopRequested_ && stopRequested_(); }

  static DownloadCause ReadFailure(const fs::path& file) {
    return DownloadCause(CauseKind::PartNotMerged).WithFile(file, std::make_error_code(std::errc::io_error));
  }

  // The other block may still be being digested; this one is not.
  std::vector<char>& FreeBlock() { return blocks_[free_]; }
  // The free block went to the digest: the other one is free now.
  void BlockHandedOver() { free_ ^= 1; }

  // True when the bytes at package offset `at` went to the digest, which
  // then holds on to them; those the follower read are skipped.
  bool Digest(std::uint64_t at, const char* data, std::size_t count) {
    if (at + count <= digested_) return false;
    const std::size_t seen = at < digested_ ? static_cast<std::size_t>(digested_ - at) : 0;
    digest_.Add(data + seen, count - seen);
    return true;
  }

  // Before the digest: it may still read a block while it goes.
  std::vector<char> blocks_[2] = {std::vector<char>(kBlockSize), std::vector<char>(kBlockSize)};
  int free_ = 0;
  platform::AppendFile target_;
  std::uint64_t position_;
  const std::uint64_t digested_;
  BackgroundDigest digest_;
  const std::function<bool()>& stopRequested_;
};

// Every part holds its whole segment, or the merge writes nothing.
std::optional<DownloadCause> CheckParts(const fs::path& jobFile, const SegmentPlan& plan) {
  std::uint64_t held = 0;
  bool whole = true;
  for (int i = 0; i < kSegmentCount; ++i) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(PartFileName(jobFile, i), error);
    if (error) return DownloadCause(CauseKind::PartNotMerged).WithFile(PartFileName(jobFile, i), error);
    held += std::min<std::uint64_t>(size, LengthOf(plan[i]));
    whole = whole && size >= LengthOf(plan[i]);
  }
  if (whole) return std::nullopt;
  return DownloadCause(CauseKind::LengthMismatch).WithCounts(plan[kSegmentCount - 1].end, held);
}

// Part 0 becomes the target, cut to its segment: its bytes are not copied.
std::optional<DownloadCause> MakeTargetOfFirstPart(const fs::path& jobFile, const SegmentRange& range) {
  std::error_code error = MoveFileReplacing(PartFileName(jobFile, 0), jobFile);
  if (!error) fs::resize_file(jobFile, LengthOf(range), error);
  if (error) return DownloadCause(CauseKind::MergeTargetNotCreated).WithFile(jobFile, error);
  return std::nullopt;
}

std::optional<DownloadCause> Merge(const fs::path& jobFile, const SegmentPlan& plan, MergeWriter& writer) {
  if (auto failure = writer.DigestFront()) return failure;
  for (int i = 1; i < kSegmentCount; ++i) {
    const fs::path partFile = PartFileName(jobFile, i);
    if (auto failure = writer.AppendPart(partFile, plan[i])) return failure;
    RemoveFile(partFile);
  }
  return std::nullopt;
}

}  // namespace

MergeOutcome MergeParts(const fs::path& jobFile, const SegmentPlan& plan, const PackageDigestSoFar& digested,
                        const std::function<bool()>& stopRequested) {
  MergeOutcome outcome;
  outcome.failure = CheckParts(jobFile, plan);
  if (!outcome.failure) outcome.failure = MakeTargetOfFirstPart(jobFile, plan[0]);
  if (!outcome.failure) {
    MergeWriter writer(jobFile, LengthOf(plan[0]), digested, stopRequested);
    outcome.failure = Merge(jobFile, plan, writer);
    outcome.digest = writer.Finish();
  }
  if (outcome.failure) {
    RemovePartFiles(jobFile);
    RemoveFile(jobFile);
    outcome.digest.clear();
  }
  return outcome;
}
