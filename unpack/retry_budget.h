#pragma once
// Waits between attempts at a file that another program holds for a moment
// (a scan, a copy): growing pauses, a few seconds in all.

#include <cstdint>
#include <functional>

namespace unpack {

class RetryBudget {
 public:
  using Sleep = std::function<void(std::uint32_t ms)>;
  RetryBudget(Sleep sleep, std::uint32_t totalMs);
  // Pauses before the next attempt; false, without pausing, once the budget is spent.
  bool WaitBeforeRetry();

 private:
  Sleep sleep_;
  std::uint32_t leftMs_;
  std::uint32_t nextMs_ = 50;
};

}  // namespace unpack
