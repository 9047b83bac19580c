#include "updater/download/part_follower.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>
#include <vector>

#include "updater/download/job_files.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
// How long it waits when it has caught up with a segment.
constexpr auto kCatchUpPause = std::chrono::milliseconds(2);

}  // namespace

PartFollower::PartFollower(std::filesystem::path jobFile, const SegmentPlan& plan)
    : jobFile_(std::move(jobFile)), plan_(plan) {}

PartFollower::~PartFollower() { Stop(); }

void PartFollower::Start(const ThreadStarter& startThread) {
  try {
    thread_ = startThread(Guarded("the digest follower", [this] { Follow(); }));
  } catch (const std::system_error&) {
    // The merge then digests everything itself.
  }
}

PackageDigestSoFar PartFollower::Stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  return digest_;
}

void PartFollower::Follow() {
  for (int i = 0; i < kSegmentCount && !stopping_; ++i) {
    if (!FollowPart(i)) return;
  }
}

bool PartFollower::FollowPart(int index) {
  const std::uint64_t length = plan_[index].end - plan_[index].start;
  std::uint64_t done = digest_.bytes - plan_[index].start;
  std::vector<char> block(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, length)));
  std::ifstream part;
  while (done < length) {
    // The merge takes over from here.
    if (stopping_) return false;
    if (!part.is_open()) part.open(PartFileName(jobFile_, index), std::ios::binary);
    std::size_t count = 0;
    if (part.is_open()) {
      // Seeking also drops what the stream held back at the last end of file.
      part.clear();
      part.seekg(static_cast<std::streamoff>(done));
      part.read(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), length - done)));
      count = static_cast<std::size_t>(part.gcount());
    }
    if (count == 0) {
      std::this_thread::sleep_for(kCatchUpPause);
      continue;
    }
    digest_.md5.Update(reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<std::uint32_t>(count));
    digest_.bytes += count;
    done += count;
  }
  return true;
}
