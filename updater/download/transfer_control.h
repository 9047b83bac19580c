#pragma once
// What the threads of one job share.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "updater/download/connection_set.h"
#include "updater/download/download_cause.h"

// The first failure of an attempt: what comes after it is mostly its echo
// (segments whose connections its end closed).
class FirstFailure {
 public:
  void Offer(DownloadCause cause) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!first_) first_ = std::move(cause);
  }
  std::optional<DownloadCause> Get() const {
    std::lock_guard<std::mutex> guard(lock_);
    return first_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    first_.reset();
  }

 private:
  mutable std::mutex lock_;
  std::optional<DownloadCause> first_;
};

struct TransferControl {
  // Ends the current attempt at once: nothing it still does can make it
  // succeed.
  void EndAttempt(DownloadCause cause) {
    failure.Offer(std::move(cause));
    connections.CloseAll();
  }

  // Guards the job's DownloadState while segment threads add to it and the
  // owner copies it.
  std::mutex transferLock;
  // Body chunks taken by the segment threads of the current attempt; the
  // watchdog reads it without the lock.
  std::atomic<std::int32_t> activityCount{0};
  ConnectionSet connections;
  FirstFailure failure;  // of the current attempt
};
