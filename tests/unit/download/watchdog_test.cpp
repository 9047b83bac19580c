/*
 * Tests StallWatchdog, which watches a shared activity counter on the thread Start launches and
 * calls back with how long it waited once bodies stop. The wait for a first body and the stall
 * limit after bodies are checked separately, and Finish must end the watchdog without the callback
 * running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "updater/download/stall_watchdog.h"

namespace {

using namespace std::chrono_literals;

TEST(StallWatchdog, EndsTheSegmentsWhenBodiesStopAndSaysHowLongItWaited) {
  const struct {
    const char* name;
    int chunksBeforeSilence;
    std::chrono::milliseconds quiet;
  } cases[] = {{"no body ever", 0, 100ms}, {"body, then silence", 20, 200ms}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferTimings timings;
    timings.firstChunkLook = 20ms;
    timings.stallLimit = 200ms;
    std::atomic<std::int32_t> activity{0};
    std::promise<std::chrono::milliseconds> ended;
    StallWatchdog watchdog(activity, timings, [&](std::chrono::milliseconds quiet) { ended.set_value(quiet); });
    watchdog.Start(StartStdThread);
    for (int i = 0; i < c.chunksBeforeSilence; ++i) {
      // Each increment stands for a body chunk, 10 ms apart, well inside the 200 ms limit.
      ++activity;
      std::this_thread::sleep_for(10ms);
    }
    std::future<std::chrono::milliseconds> quiet = ended.get_future();
    // The bounded wait makes a watchdog that never acts fail the test instead of hanging it.
    ASSERT_EQ(quiet.wait_for(30s), std::future_status::ready);
    // Five looks of 20 ms for a first body; then the stall limit.
    EXPECT_EQ(quiet.get(), c.quiet);
    watchdog.Finish();
  }
}

TEST(StallWatchdog, FinishedAttemptLeavesWithoutActing) {
  TransferTimings timings;
  timings.firstChunkLook = 1h;
  timings.stallLimit = 1h;
  std::atomic<std::int32_t> activity{0};
  bool acted = false;
  for (const std::int32_t chunks : {0, 5}) {
    // Zero and five cover the wait for a first body and the stall wait.
    activity = chunks;
    StallWatchdog watchdog(activity, timings, [&](std::chrono::milliseconds) { acted = true; });
    watchdog.Start(StartStdThread);
    std::this_thread::sleep_for(20ms);
    // Returns at once although the deadlines are an hour away.
    watchdog.Finish();
  }
  EXPECT_FALSE(acted);
}

}  // namespace
