#pragma once
// Ends the segments of one attempt when no body arrives: none within the
// first looks, or none for a whole stall limit afterwards.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/steady_event.h"
#include "updater/download/transfer_settings.h"

class StallWatchdog {
 public:
  // `endSegments` is told how long no body came.
  StallWatchdog(const std::atomic<std::int32_t>& activity, const TransferTimings& timings,
                std::function<void(std::chrono::milliseconds quiet)> endSegments);
  ~StallWatchdog();
  StallWatchdog(const StallWatchdog&) = delete;
  StallWatchdog& operator=(const StallWatchdog&) = delete;

  // Throws std::system_error when the thread cannot be made.
  void Start(const ThreadStarter& startThread);
  // The attempt's segments have ended: the watchdog leaves without acting,
  // so it never touches a later attempt.
  void Finish();

 private:
  void Watch();
  // True when Finish() came within `period`.
  bool FinishedWithin(std::chrono::milliseconds period);

  const std::atomic<std::int32_t>& activity_;
  const TransferTimings timings_;
  const std::function<void(std::chrono::milliseconds)> endSegments_;
  platform::SteadyEvent finished_;
  std::thread thread_;
};
