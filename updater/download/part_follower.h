#pragma once
// Digests the package while its segments download: reads the part files in
// package order as they grow, each up to its segment's length, on a thread
// of its own. Part bytes never change once written, so what it has read is
// what the merge will write; the merge digests only the rest.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "updater/download/md5.h"
#include "updater/download/segment_plan.h"
#include "updater/download/transfer_settings.h"

// How far a package's digest has come: the state after its first `bytes`.
struct PackageDigestSoFar {
  MD5_CTX md5;
  std::uint64_t bytes = 0;
};

class PartFollower {
 public:
  PartFollower(std::filesystem::path jobFile, const SegmentPlan& plan);
  ~PartFollower();
  PartFollower(const PartFollower&) = delete;
  PartFollower& operator=(const PartFollower&) = delete;

  // Starts following; without a thread nothing is digested ahead.
  void Start(const ThreadStarter& startThread);
  // The segments have ended: stops and tells how far the digest came.
  PackageDigestSoFar Stop();

 private:
  void Follow();
  // Digests part `index` as far as it holds bytes of its segment; true when
  // the whole segment is in.
  bool FollowPart(int index);

  const std::filesystem::path jobFile_;
  const SegmentPlan plan_;
  PackageDigestSoFar digest_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
