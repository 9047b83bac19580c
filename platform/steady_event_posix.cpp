#include "platform/steady_event.h"

#include <condition_variable>
#include <mutex>

namespace platform {

// The GNU C++ library on Linux waits for a condition on the monotonic clock.
struct SteadyEvent::Impl {
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  bool set = false;
};

SteadyEvent::SteadyEvent() : impl_(std::make_unique<Impl>()) {}

SteadyEvent::~SteadyEvent() = default;

void SteadyEvent::Set() {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->set = true;
  impl_->changed.notify_all();
}

bool SteadyEvent::IsSet() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->set;
}

bool SteadyEvent::WaitFor(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> guard(impl_->lock);
  return impl_->changed.wait_for(guard, limit, [this] { return impl_->set; });
}

}  // namespace platform
