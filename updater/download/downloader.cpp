/*
 * Runs the download job on its worker thread. Run calls DownloadFile again and again until an
 * attempt is verified, the transfer is stopped, or ten counted attempts have failed. Redirects are
 * not counted unless more than ten come in a row. DownloadFile fills state_ under the transfer
 * lock, and GetState takes the same lock to copy it.
 */
#include "updater/download/downloader.h"

#include "log/log_message.h"
#include "updater/download/download_records.h"
#include "updater/download/download_result.h"
#include "updater/download/job_files.h"

using namespace download_result;

Downloader::Downloader(std::string expectedMd5, std::optional<HttpAddress> address, bool forced,
                       JobEnvironment environment)
    : ThreadBase(environment.transfer.startThread),
      forced_(forced),
      address_(std::move(address)),
      closeClient_(std::move(environment.closeClient)),
      jobFolder_(environment.jobFolder),
      http_(std::make_shared<CHttpDownload>(environment.jobFolder, std::move(environment.transfer))) {
  state_.expectedMd5 = std::move(expectedMd5);
}

// EndThreads stops the transfer before it joins, so a worker inside DownloadFile sees closed
// connections and returns.
Downloader::~Downloader() { EndThreads(); }

void Downloader::EndThreads() {
  http_->Stop();
  Join();
}

DownloadState Downloader::GetState() const {
  // DownloadFile writes state_ under this same lock, so the copy is never half-updated.
  std::lock_guard<std::mutex> guard(http_->TransferLock());
  return state_;
}

void Downloader::Run() {
  // An empty folder would put the files wherever the process happens to be.
  if (jobFolder_.empty()) {
    RecordGivenUp(0, DownloadCause(CauseKind::NoFolder));
    if (onFail) onFail();
    return;
  }
  // Any "update.zip" left from before is removed first, so the only one present after `downloaded`
  // is set comes from this run.
  RemoveFile(jobFolder_ / kPackageName);
  if (forced_ && closeClient_) closeClient_();
  if (!address_) LOG_ERROR << "the package address is no http or https address with a host and a path";
  const auto started = std::chrono::steady_clock::now();
  std::uint32_t attempt = 0;
  int redirectsInRow = 0;
  for (;;) {
    // Without an address, every pass yields kProbeFailed and CauseOf reports NoAddress, so the ten
    // attempts run out without any network traffic.
    const int result = address_ ? http_->DownloadFile(*address_, state_) : kProbeFailed;
    if (result == kDownloadOk) {
      RecordVerified(state_.total, std::chrono::steady_clock::now() - started, attempt + 1);
      downloaded = true;
      return;
    }
    // The owner is going away: nobody to tell.
    if (http_->IsStopped()) {
      RecordStopped(attempt + 1);
      return;
    }
    // Redirects 1 to 10 in a row only retry. The 11th falls through and is counted as an attempt
    // whose cause says there were too many redirects, and the run counter starts again at zero.
    if (result == kRedirected && ++redirectsInRow <= kMaxRedirectsInRow) continue;
    redirectsInRow = 0;
    const DownloadCause cause = CauseOf(result);
    RecordFailedAttempt(attempt + 1, kCountedAttempts, cause);
    if (onRetry) onRetry(attempt);
    // attempt is 0 to 9 when onRetry is called. After the tenth failure it reaches 10 and the job
    // gives up.
    if (++attempt == kCountedAttempts) {
      RecordGivenUp(attempt, cause);
      // A Stop that arrives during onRetry means the owner is going away, so onFail is skipped.
      if (onFail && !http_->IsStopped()) onFail();
      return;
    }
  }
}

DownloadCause Downloader::CauseOf(int result) const {
  if (!address_) return DownloadCause(CauseKind::NoAddress);
  if (result == kRedirected) {
    return DownloadCause(CauseKind::ProbeFailed)
        .ForAddress(AbsoluteUrl(*address_))
        .WithText("more than " + std::to_string(kMaxRedirectsInRow) + " redirects in a row");
  }
  return http_->LastFailure();
}
