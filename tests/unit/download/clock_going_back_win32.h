#pragma once
// While one of these lives, the system clock that this program reads goes
// back an hour at every read, as if the user kept setting it back. A wait
// measured on the system clock stretches by hours; a wait on a steady clock
// is not touched. Windows only: it redirects the program's own imports of the
// system-time functions.

class ClockGoingBack {
 public:
  ClockGoingBack();
  ~ClockGoingBack();
  ClockGoingBack(const ClockGoingBack&) = delete;
  ClockGoingBack& operator=(const ClockGoingBack&) = delete;
};
