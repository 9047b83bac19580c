// One download attempt: probe, four segment threads with their watchdog,
// merge, digest check, and the rename to "update.zip". The first failure
// anywhere ends the attempt and is its cause.

#include "updater/download/http_download.h"

#include <array>
#include <system_error>
#include <thread>
#include <vector>

#include "updater/download/download_result.h"
#include "updater/download/job_files.h"
#include "updater/download/md5.h"
#include "updater/download/package_merge.h"
#include "updater/download/stall_watchdog.h"

using namespace download_result;

namespace {

// Beyond the package: the surplus of the open-ended ranges (a read each)
// and the file system's own needs.
constexpr std::uint64_t kRoomMargin = 8 << 20;

// The parts hold the package; while the merge copies a part, the target
// holds its bytes as well: about a quarter of the package.
std::uint64_t RoomNeeded(std::uint64_t length) { return length + length / kSegmentCount + kRoomMargin; }

}  // namespace

CHttpDownload::CHttpDownload(std::filesystem::path jobFolder, TransferSettings settings)
    : jobFolder_(std::move(jobFolder)), settings_(std::move(settings)) {}

CHttpDownload::~CHttpDownload() { Stop(); }

void CHttpDownload::Stop() { control_.connections.Shutdown(); }

bool CHttpDownload::IsStopped() const { return control_.connections.IsShutDown(); }

DownloadCause CHttpDownload::LastFailure() const {
  return control_.failure.Get().value_or(DownloadCause(CauseKind::Stopped));
}

int CHttpDownload::Fail(DownloadCause cause) {
  control_.failure.Offer(std::move(cause));
  return LastFailure().Result();
}

std::optional<DownloadCause> CHttpDownload::RoomFor(std::uint64_t length) const {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(jobFolder_, error);
  if (error) return std::nullopt;
  // What an earlier run left in the part files needs no new room.
  const std::uint64_t held = PartFilesSize(jobFolder_ / kMergeTargetName);
  const std::uint64_t needed = RoomNeeded(length) - std::min(RoomNeeded(length), held);
  if (needed <= space.available) return std::nullopt;
  return DownloadCause(CauseKind::NoRoom).WithCounts(length, space.available).WithFile(jobFolder_);
}

void CHttpDownload::RunSegments(std::array<SegmentTask, kSegmentCount>& tasks, PartFollower& follower) {
  StallWatchdog watchdog(control_.activityCount, settings_.timings, [this](std::chrono::milliseconds quiet) {
    control_.EndAttempt(DownloadCause(CauseKind::Stalled).WithQuiet(quiet));
  });
  std::vector<std::thread> threads;
  threads.reserve(tasks.size());
  try {
    for (SegmentTask& task : tasks) {
      threads.push_back(settings_.startThread(Guarded("a segment thread", [&task] { SegmentProc(task); })));
    }
    watchdog.Start(settings_.startThread);
    follower.Start(settings_.startThread);
  } catch (const std::system_error& e) {
    // Without all of its threads the attempt cannot succeed: end the others.
    control_.EndAttempt(DownloadCause(CauseKind::ThreadNotCreated).WithText(e.what()));
  }
  for (std::thread& thread : threads) thread.join();
  watchdog.Finish();
  control_.activityCount = 0;
}

int CHttpDownload::DownloadFile(HttpAddress& address, DownloadState& state) {
  // A watchdog or a failure of the previous attempt may have closed the connections.
  control_.connections.Reopen();
  control_.failure.Clear();
  {
    std::lock_guard<std::mutex> guard(control_.transferLock);
    state.jobFile = jobFolder_ / kMergeTargetName;
  }
  const std::int64_t length = GetContentLength(address, state);
  if (length == kProbeRedirected) return kRedirected;
  if (length <= 0) return LastFailure().Result();
  if (std::optional<DownloadCause> noRoom = RoomFor(static_cast<std::uint64_t>(length))) {
    return Fail(std::move(*noRoom));
  }

  const SegmentPlan plan = SplitIntoSegments(static_cast<std::uint64_t>(length));
  std::array<SegmentTask, kSegmentCount> tasks;
  for (int i = 0; i < kSegmentCount; ++i) {
    tasks[i].address = address;
    tasks[i].route = route_;
    tasks[i].start = plan[i].start;
    tasks[i].end = plan[i].end;
    tasks[i].index = i;
    tasks[i].partFile = PartFileName(state.jobFile, i);
    tasks[i].state = &state;
    tasks[i].control = &control_;
  }
  PartFollower follower(state.jobFile, plan);
  RunSegments(tasks, follower);
  const PackageDigestSoFar digested = follower.Stop();
  // Closed from outside: keep the part files for the next run.
  if (IsStopped()) return kStopped;

  // Whatever failed, the part files go, and with them the progress they held.
  const auto dropProgress = [&] {
    RemovePartFiles(state.jobFile);
    RemoveFile(state.jobFile);
    std::lock_guard<std::mutex> guard(control_.transferLock);
    state.received = 0;
  };
  if (control_.failure.Get()) {
    dropProgress();
    return LastFailure().Result();
  }
  const MergeOutcome merged = MergeParts(state.jobFile, plan, digested, [this] { return IsStopped(); });
  if (merged.failure) {
    dropProgress();
    return Fail(*merged.failure);
  }
  if (!DigestTextsMatch(merged.digest, state.expectedMd5)) {
    dropProgress();
    return Fail(DownloadCause(CauseKind::DigestMismatch).WithDigests(state.expectedMd5, merged.digest));
  }
  if (const std::error_code error = MoveFileReplacing(state.jobFile, jobFolder_ / kPackageName)) {
    RemoveFile(state.jobFile);
    return Fail(DownloadCause(CauseKind::RenameFailed).WithFile(state.jobFile, error));
  }
  return kDownloadOk;
}
