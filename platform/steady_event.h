#pragma once
// An event that is set once and waited for with a bound measured on a steady
// clock, so that a change of the system clock neither stretches nor cuts a
// wait. One body for Win32 (a kernel event), one for POSIX.

#include <chrono>
#include <memory>

namespace platform {

class SteadyEvent {
 public:
  SteadyEvent();
  ~SteadyEvent();
  SteadyEvent(const SteadyEvent&) = delete;
  SteadyEvent& operator=(const SteadyEvent&) = delete;

  // Wakes every waiter; the event stays set.
  void Set();
  bool IsSet() const;
  // True when the event is set, at once or within `limit`.
  bool WaitFor(std::chrono::milliseconds limit) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
