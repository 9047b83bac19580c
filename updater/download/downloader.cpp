#include "updater/download/downloader.h"

#include "log/log_message.h"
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

Downloader::~Downloader() { EndThreads(); }

void Downloader::EndThreads() {
  http_->Stop();
  Join();
}

DownloadState Downloader::GetState() const {
  std::lock_guard<std::mutex> guard(http_->TransferLock());
  return state_;
}

void Downloader::Run() {
  // An empty folder would put the files wherever the process happens to be.
  if (jobFolder_.empty()) {
    if (onFail) onFail();
    return;
  }
  RemoveFile(jobFolder_ / kPackageName);
  if (forced_ && closeClient_) closeClient_();
  if (!address_) LOG_ERROR << "the package address is no http or https address with a host and a path";
  std::uint32_t attempt = 0;
  int redirectsInRow = 0;
  for (;;) {
    const int result = address_ ? http_->DownloadFile(*address_, state_) : kProbeFailed;
    if (result == kDownloadOk) {
      downloaded = true;
      return;
    }
    // The owner is going away: nobody to tell.
    if (http_->IsStopped()) return;
    if (result == kRedirected && ++redirectsInRow <= kMaxRedirectsInRow) continue;
    redirectsInRow = 0;
    if (onRetry) onRetry(attempt);
    if (++attempt == kCountedAttempts) {
      if (onFail && !http_->IsStopped()) onFail();
      return;
    }
  }
}
