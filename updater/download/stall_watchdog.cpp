/*
 * Watches an activity counter from a thread of its own and calls endSegments at most once if body
 * data stops coming. Finish sets the event that wakes the thread and joins it, and the destructor
 * calls Finish as well.
 */
#include "updater/download/stall_watchdog.h"

StallWatchdog::StallWatchdog(const std::atomic<std::int32_t>& activity, const TransferTimings& timings,
                             std::function<void(std::chrono::milliseconds)> endSegments)
    : activity_(activity), timings_(timings), endSegments_(std::move(endSegments)) {}

StallWatchdog::~StallWatchdog() { Finish(); }

void StallWatchdog::Start(const ThreadStarter& startThread) {
  thread_ = startThread(Guarded("the stall watchdog", [this] { Watch(); }));
}

void StallWatchdog::Finish() {
  finished_.Set();
  if (thread_.joinable()) thread_.join();
}

bool StallWatchdog::FinishedWithin(std::chrono::milliseconds period) { return finished_.WaitFor(period); }

void StallWatchdog::Watch() {
  // In the first phase there are up to firstChunkLooks waits of firstChunkLook each for any
  // activity; five looks of two seconds report ten seconds of quiet. Afterwards, a counter
  // unchanged over one whole stall limit ends the segments.
  for (int looks = 0; activity_ == 0; ++looks) {
    if (looks == timings_.firstChunkLooks) {
      endSegments_(timings_.firstChunkLook * looks);
      return;
    }
    if (FinishedWithin(timings_.firstChunkLook)) return;
  }
  for (;;) {
    const std::int32_t seen = activity_;
    if (FinishedWithin(timings_.stallLimit)) return;
    if (activity_ == seen) {
      endSegments_(timings_.stallLimit);
      return;
    }
  }
}
