#pragma once
// The updater's HTTP/1.1 client and the segmented download built on it: one
// GET per connection, a length probe, four ranged segment transfers with a
// stall watchdog, the merge and the checks.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "updater/download/download_cause.h"
#include "updater/download/download_state.h"
#include "updater/download/http_address.h"
#include "updater/download/part_follower.h"
#include "updater/download/response_head.h"
#include "updater/download/segment_plan.h"
#include "updater/download/transfer_control.h"
#include "updater/download/transfer_settings.h"

class CHttpDownload {
 public:
  // `jobFolder` holds the download's files.
  explicit CHttpDownload(std::filesystem::path jobFolder, TransferSettings settings = {});
  // Stops the transfer; the caller that runs DownloadFile must have returned
  // from it before the object goes.
  virtual ~CHttpDownload();
  CHttpDownload(const CHttpDownload&) = delete;
  CHttpDownload& operator=(const CHttpDownload&) = delete;

  // The package length (> 0, also stored in state.total); 0 on any failure;
  // kProbeRedirected with the address rewritten to the redirect's target.
  // Also finds the attempt's proxy route, which its segments then take.
  std::int64_t GetContentLength(HttpAddress& address, DownloadState& state);

  // One complete attempt: probe, segments, merge, checks, "update.zip".
  // Returns one of download_result's attempt codes.
  int DownloadFile(HttpAddress& address, DownloadState& state);
  // Why the last attempt failed, when it failed by itself (not redirected,
  // not stopped).
  DownloadCause LastFailure() const;

  // Body of one segment thread. A failure ends the attempt (its cause goes
  // to the task's control) before the thread does.
  static SegmentResult SegmentProc(SegmentTask& task);

  // True when the response is usable (a version starting "HTTP/" and status
  // 200 or 206); the head and its empty line are then erased from `buffer`.
  static bool ParseResponseHead(HttpResponseHead& head, std::string& buffer, std::size_t headEnd);

  // Size of an existing file; 0 when it cannot be opened.
  static std::uint64_t GetPartSize(const std::filesystem::path& partFile);

  // Any thread: closes every connection of the job and refuses new ones, so
  // that a running DownloadFile returns soon; part files stay for a resume.
  void Stop();
  bool IsStopped() const;

  // The lock that guards every DownloadState this object fills.
  std::mutex& TransferLock() { return control_.transferLock; }

 private:
  // Runs the four segment threads, the watchdog and the follower until the
  // segments end.
  void RunSegments(std::array<SegmentTask, kSegmentCount>& tasks, PartFollower& follower);
  // The attempt fails with `cause`, unless another failure came first.
  int Fail(DownloadCause cause);
  // Null when the package fits the job folder's volume, or its room cannot be told.
  std::optional<DownloadCause> RoomFor(std::uint64_t length) const;
  // The user's proxy for the address, looked up within the deadline.
  ProxyRoute FindRoute(const HttpAddress& address, std::chrono::steady_clock::time_point deadline);

  const std::filesystem::path jobFolder_;
  const TransferSettings settings_;
  TransferControl control_;
  ProxyRoute route_;  // of the current attempt
  std::map<std::string, ProxyRoute> routes_;  // found so far, by address
};
