/*
 * Spends a millisecond budget on pauses between retries that double from 50 ms, each capped at
 * 1000 ms.
 */
#include "unpack/retry_budget.h"

#include <algorithm>

namespace unpack {

namespace {
constexpr std::uint32_t kLongestPauseMs = 1000;
}

RetryBudget::RetryBudget(Sleep sleep, std::uint32_t totalMs) : sleep_(std::move(sleep)), leftMs_(totalMs) {}

bool RetryBudget::WaitBeforeRetry() {
  if (leftMs_ == 0) return false;
  // With 4000 ms the pauses are 50, 100, 200, 400, 800, 1000, 1000, then 450.
  const std::uint32_t pause = std::min(nextMs_, leftMs_);
  sleep_(pause);
  leftMs_ -= pause;
  nextMs_ = std::min(nextMs_ * 2, kLongestPauseMs);
  return true;
}

}  // namespace unpack
