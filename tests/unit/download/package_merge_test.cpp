/*
 * Tests of MergeParts, which joins the part files of a segment plan into one target file and
 * returns an MD5 digest of the result or a failure. The fixture uses a 1003-byte package, its
 * SplitIntoSegments plan and part files named from the target with PartFileName. Each test writes
 * the parts, merges them, and checks the outcome, the target's bytes and which files remain. On
 * every failure shown, the parts are removed, and the target is removed too when the target itself
 * could be made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_files.h"
#include "updater/download/download_result.h"
#include "updater/download/job_files.h"
#include "updater/download/package_merge.h"

namespace {

using namespace download_result;

class MergeParts_ : public testing::Test {
 protected:
  std::filesystem::path JobFile() const { return folder_.File(kMergeTargetName); }
  std::filesystem::path Part(int i) const { return PartFileName(JobFile(), i); }
  // True if any part or the target still exists.
  bool AnyFileLeft() const {
    for (int i = 0; i < kSegmentCount; ++i) {
      if (FileExists(Part(i))) return true;
    }
    return FileExists(JobFile());
  }

  TempFolder folder_;
  const std::string package_ = PatternBytes(1003, 3);
  const SegmentPlan plan_ = SplitIntoSegments(1003);
};

TEST_F(MergeParts_, CopiesOnlyEachSegmentsShareAndDigestsIt) {
  // Open-ended ranges: each part holds the bytes after its segment as well.
  for (int i = 0; i < kSegmentCount; ++i) WriteWholeFile(Part(i), package_.substr(plan_[i].start) + "surplus");
  const MergeOutcome outcome = MergeParts(JobFile(), plan_);
  EXPECT_FALSE(outcome.failure);
  EXPECT_EQ(ReadWholeFile(JobFile()), package_);
  EXPECT_EQ(outcome.digest, Md5Of(package_));
  for (int i = 0; i < kSegmentCount; ++i) EXPECT_FALSE(FileExists(Part(i))) << i;
}

TEST_F(MergeParts_, ShortPartFailsBeforeAnythingIsWritten) {
  for (const int shortPart : {0, 1, 3}) {
    SCOPED_TRACE(shortPart);
    for (int i = 0; i < kSegmentCount; ++i) {
      // One part is 10 bytes short, so the parts total 993 of the 1003 bytes expected.
      const std::uint64_t length = plan_[i].end - plan_[i].start - (i == shortPart ? 10 : 0);
      WriteWholeFile(Part(i), package_.substr(plan_[i].start, length));
    }
    const MergeOutcome outcome = MergeParts(JobFile(), plan_);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->kind, CauseKind::LengthMismatch);
    EXPECT_EQ(outcome.failure->expected, 1003u);
    EXPECT_EQ(outcome.failure->received, 993u);
    // No gap was filled: nothing is left, no target was ever made.
    EXPECT_FALSE(AnyFileLeft());
  }
}

TEST_F(MergeParts_, StopsWhenTheJobStops) {
  for (const int stopAfterLooks : {0, 1, 3}) {
    SCOPED_TRACE(stopAfterLooks);
    for (int i = 0; i < kSegmentCount; ++i) WriteWholeFile(Part(i), package_.substr(plan_[i].start));
    int looks = 0;
    // The stop check returns true once it has been asked stopAfterLooks times, so 0 stops at the
    // first look.
    const MergeOutcome outcome = MergeParts(JobFile(), plan_, {}, [&] { return looks++ >= stopAfterLooks; });
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->Result(), kStopped);
    EXPECT_FALSE(AnyFileLeft());
  }
}

// Whatever a follower read ahead, the digest is the whole package's.
TEST_F(MergeParts_, GoesOnFromADigestThatFollowedTheParts) {
  for (const std::uint64_t ahead : {std::uint64_t{0}, std::uint64_t{100}, std::uint64_t{250}, std::uint64_t{777},
                                    std::uint64_t{1003}}) {
    SCOPED_TRACE(ahead);
    for (int i = 0; i < kSegmentCount; ++i) WriteWholeFile(Part(i), package_.substr(plan_[i].start));
    PackageDigestSoFar digested;
    // The first `ahead` bytes are already in the digest, up to the whole package at 1003, and the
    // merge must digest only the bytes after them.
    digested.md5.Update(reinterpret_cast<const std::uint8_t*>(package_.data()), static_cast<std::uint32_t>(ahead));
    digested.bytes = ahead;
    const MergeOutcome outcome = MergeParts(JobFile(), plan_, digested);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(ReadWholeFile(JobFile()), package_);
    EXPECT_EQ(outcome.digest, Md5Of(package_));
  }
}

TEST_F(MergeParts_, MissingPartFailsAndLeavesNothing) {
  for (int i = 0; i < kSegmentCount; ++i) {
    // Part 2 is left out, and the failure names that file.
    if (i != 2) WriteWholeFile(Part(i), package_.substr(plan_[i].start));
  }
  const MergeOutcome outcome = MergeParts(JobFile(), plan_);
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure.value().Result(), kPartNotMerged);
  EXPECT_EQ(outcome.failure->file, Part(2));
  EXPECT_FALSE(AnyFileLeft());
}

TEST_F(MergeParts_, TinyPackageHasNoPartsForItsEmptySegments) {
  // Only part 3 exists; the merge still reports a part not merged and removes part 3 as well.
  WriteWholeFile(Part(3), "abc");
  EXPECT_EQ(MergeParts(JobFile(), SplitIntoSegments(3)).failure.value().Result(), kPartNotMerged);
  EXPECT_FALSE(AnyFileLeft());
}

TEST_F(MergeParts_, TargetThatCannotBeCreatedFailsAndDropsTheParts) {
  // A folder of that name, with something inside, can be neither removed nor replaced.
  std::filesystem::create_directories(JobFile() / "inside");
  for (int i = 0; i < kSegmentCount; ++i) WriteWholeFile(Part(i), package_.substr(plan_[i].start));
  EXPECT_EQ(MergeParts(JobFile(), plan_).failure.value().Result(), kMergeTargetNotCreated);
  for (int i = 0; i < kSegmentCount; ++i) EXPECT_FALSE(FileExists(Part(i))) << i;
}

}  // namespace
