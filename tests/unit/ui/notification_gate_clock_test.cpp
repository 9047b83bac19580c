// The retry pause measures itself on a steady clock: a system clock that is
// set back while the worker pauses does not stretch the pause. The test
// itself waits by polling, which no clock change can stretch.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/unit/download/clock_going_back_win32.h"
#include "tests/unit/download/wait_until.h"
#include "updater/ui/notification_gate.h"

using namespace std::chrono_literals;

TEST(NotificationGateClock, PauseEndsOnTimeWhileTheClockIsSetBack) {
  NotificationGate gate;
  std::atomic<bool> paused{false};
  std::atomic<bool> closed{true};
  const ClockGoingBack clock;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    closed = gate.PauseUnlessClosed(200ms);
    paused = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return paused.load(); }, 10s));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  EXPECT_FALSE(closed);
  // A stretched pause would otherwise end only here.
  gate.Close();
  worker.join();
}
