#include "updater/download/package_merge.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

#include "updater/download/background_digest.h"
#include "updater/download/download_result.h"
#include "updater/download/job_files.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlockSize = 1 << 20;

// Appends to the target and digests what the follower has not read yet.
class MergeWriter {
 public:
  MergeWriter(const fs::path& jobFile, std::uint64_t length, const PackageDigestSoFar& digested)
      : jobFile_(jobFile), position_(length), digested_(digested.bytes), digest_(digested.md5) {}

  // Digests the target's own bytes (part 0's) beyond the follower's reach,
  // then opens it for appending.
  bool Open() {
    if (digested_ < position_) {
      std::ifstream front(jobFile_, std::ios::binary);
      if (!front) return false;
      front.seekg(static_cast<std::streamoff>(digested_));
      for (std::uint64_t at = digested_; at < position_;) {
        std::vector<char>& block = FreeBlock();
        front.read(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), position_ - at)));
        const auto count = static_cast<std::size_t>(front.gcount());
        if (count == 0) return false;
        if (Digest(at, block.data(), count)) BlockHandedOver();
        at += count;
      }
    }
    target_.open(jobFile_, std::ios::binary | std::ios::app);
    return target_.is_open();
  }

  // Appends the first end - start bytes of a part file at its segment's place.
  bool AppendPart(const fs::path& partFile, const SegmentRange& range) {
    std::ifstream part(partFile, std::ios::binary);
    if (!part) return false;
    std::uint64_t left = range.end - range.start;
    bool placed = false;
    while (left > 0) {
      std::vector<char>& block = FreeBlock();
      part.read(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), left)));
      const auto count = static_cast<std::size_t>(part.gcount());
      if (count == 0) break;
      // Like a seek past the end: the gap is only there once bytes follow it.
      if (!placed) FillTo(range.start);
      placed = true;
      if (Write(block.data(), count)) BlockHandedOver();
      left -= count;
    }
    return !part.bad() && target_.good();
  }

  // Closes the target; false when any write failed.
  bool Close(std::string& digest) {
    target_.close();
    digest = digest_.Finish();
    return !target_.fail();
  }

 private:
  // The other block may still be being digested; this one is not.
  std::vector<char>& FreeBlock() { return blocks_[free_]; }
  // The free block went to the digest: the other one is free now.
  void BlockHandedOver() { free_ ^= 1; }

  void FillTo(std::uint64_t offset) {
    static const std::vector<char> zeros(kBlockSize);
    while (position_ < offset) {
      Write(zeros.data(), static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), offset - position_)));
    }
  }

  // True when the bytes went to the digest, which then holds on to them.
  bool Write(const char* data, std::size_t count) {
    target_.write(data, static_cast<std::streamsize>(count));
    const bool handed = Digest(position_, data, count);
    position_ += count;
    return handed;
  }

  // Bytes at package offset `at`; those the follower read are skipped.
  bool Digest(std::uint64_t at, const char* data, std::size_t count) {
    if (at + count <= digested_) return false;
    const std::size_t seen = at < digested_ ? static_cast<std::size_t>(digested_ - at) : 0;
    digest_.Add(data + seen, count - seen);
    return true;
  }

  const fs::path jobFile_;
  std::uint64_t position_;
  const std::uint64_t digested_;
  BackgroundDigest digest_;
  std::ofstream target_;
  std::vector<char> blocks_[2] = {std::vector<char>(kBlockSize), std::vector<char>(kBlockSize)};
  int free_ = 0;
};

// Part 0 becomes the target, cut to its segment: its bytes are not copied.
bool MakeTargetOfFirstPart(const fs::path& jobFile, const SegmentRange& range, std::uint64_t& length) {
  if (!MoveFileReplacing(PartFileName(jobFile, 0), jobFile)) return false;
  std::error_code error;
  length = fs::file_size(jobFile, error);
  if (error) return false;
  if (length > range.end - range.start) {
    length = range.end - range.start;
    fs::resize_file(jobFile, length, error);
  }
  return !error;
}

}  // namespace

MergeOutcome MergeParts(const fs::path& jobFile, const SegmentPlan& plan, const PackageDigestSoFar& digested) {
  using namespace download_result;
  const auto fail = [&](int result) {
    RemovePartFiles(jobFile);
    RemoveFile(jobFile);
    return MergeOutcome{result, {}};
  };
  std::error_code error;
  if (!fs::exists(PartFileName(jobFile, 0), error)) return fail(kPartNotMerged);
  std::uint64_t length = 0;
  if (!MakeTargetOfFirstPart(jobFile, plan[0], length)) return fail(kMergeTargetNotCreated);
  MergeWriter writer(jobFile, length, digested);
  if (!writer.Open()) return fail(kMergeTargetNotCreated);
  bool merged = true;
  for (int i = 1; i < kSegmentCount && merged; ++i) {
    const fs::path partFile = PartFileName(jobFile, i);
    merged = writer.AppendPart(partFile, plan[i]);
    if (merged) RemoveFile(partFile);
  }
  MergeOutcome outcome{kDownloadOk, {}};
  if (!writer.Close(outcome.digest) || !merged) return fail(kPartNotMerged);
  return outcome;
}
