// The job's timed waits measure themselves on a steady clock: a system clock
// that is set back while they wait neither stretches nor shortens them. The
// test itself waits by polling, which no clock change can stretch.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "clock_going_back_win32.h"
#include "updater/download/stall_watchdog.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

TEST(ClockSetBack, WatchdogStillEndsAStalledAttemptOnTime) {
  for (const int chunksBeforeSilence : {0, 5}) {
    SCOPED_TRACE(chunksBeforeSilence);
    TransferTimings timings;
    timings.firstChunkLook = 20ms;
    timings.stallLimit = 200ms;
    std::atomic<std::int32_t> activity{chunksBeforeSilence};
    std::atomic<bool> ended{false};
    StallWatchdog watchdog(activity, timings, [&](std::chrono::milliseconds) { ended = true; });
    {
      const ClockGoingBack clock;
      const auto start = std::chrono::steady_clock::now();
      watchdog.Start(StartStdThread);
      EXPECT_TRUE(WaitUntil([&] { return ended.load(); }, 10s));
      EXPECT_GE(std::chrono::steady_clock::now() - start, chunksBeforeSilence ? 200ms : 100ms);
    }
    // A stretched watchdog would otherwise end only here.
    watchdog.Finish();
  }
}

}  // namespace
