/*
 * Checks that a PartFollower, started on its own thread while part files grow beside the job file,
 * digests the package from its first byte onward only as far as the segments join up. It also
 * checks that Stop returns the count of bytes digested and an MD5 that matches exactly that prefix
 * of the package. WriteGrowingParts feeds every part in 20-byte rounds so that the follower has to
 * keep reading as the files grow.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "test_files.h"
#include "updater/download/job_files.h"
#include "updater/download/part_follower.h"

namespace {

using namespace std::chrono_literals;

// The parameter is taken by value, so Final closes only this copy; 16 bytes is the size of an MD5
// digest.
std::string TextOf(PackageDigestSoFar digested) {
  std::uint8_t digest[16];
  digested.md5.Final(digest);
  return DigestToText(digest);
}

// Part files growing as segments append to them, in chunks, all at once.
void WriteGrowingParts(const std::filesystem::path& jobFile, const std::string& package, const SegmentPlan& plan,
                       const std::uint64_t (&sizes)[kSegmentCount]) {
  std::ofstream parts[kSegmentCount];
  // Rounds start at 0, 20, …, 380, so a part can hold at most 400 bytes; a size of 253 ends with a
  // 13-byte write at 240.
  for (std::uint64_t written = 0; written < 400; written += 20) {
    for (int i = 0; i < kSegmentCount; ++i) {
      // A part that has reached its size is skipped, and a size of 0 means its file is never
      // opened and so never created.
      if (written >= sizes[i]) continue;
      if (!parts[i].is_open()) parts[i].open(PartFileName(jobFile, i), std::ios::binary);
      // Part i holds the package bytes from its segment's start onward, so its content is exactly
      // what an open-ended range would deliver.
      parts[i] << package.substr(plan[i].start + written, std::min<std::uint64_t>(20, sizes[i] - written));
      parts[i].flush();
    }
    // The pause spreads the writes out so that the follower sees the files while they are still
    // growing.
    std::this_thread::sleep_for(1ms);
  }
}

TEST(PartFollower, DigestsThePackageInOrderAsFarAsItsSegmentsAreIn) {
  const std::string package = PatternBytes(1003, 5);
  const SegmentPlan plan = SplitIntoSegments(1003);
  const struct {
    const char* name;
    std::uint64_t sizes[kSegmentCount];
    std::uint64_t followed;
  } cases[] = {
      // Open-ended ranges: parts hold bytes past their segments too.
      {"every segment complete", {300, 300, 300, 253}, 1003},
      {"second segment stalled", {300, 100, 300, 253}, 350},
      {"first part never written", {0, 300, 300, 253}, 0},
  };
  // Each case gets a fresh folder and follower, so no part file carries over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::filesystem::path jobFile = folder.File("update.td");
    PartFollower follower(jobFile, plan);
    follower.Start(StartStdThread);
    WriteGrowingParts(jobFile, package, plan, c.sizes);
    // Time to catch up with what is there.
    std::this_thread::sleep_for(1s);
    // The follower is stopped only after the writer has finished and the follower has had a second
    // to catch up.
    const PackageDigestSoFar digested = follower.Stop();
    EXPECT_EQ(digested.bytes, c.followed);
    // The digest must equal the MD5 of exactly the first `bytes` bytes, so any skipped or
    // reordered byte would show here.
    EXPECT_EQ(TextOf(digested), Md5Of(package.substr(0, digested.bytes)));
  }
}

}  // namespace
