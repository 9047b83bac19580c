#include "platform/steady_event.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

#include "platform/unique_handle.h"

namespace platform {

// Win32 waits count a relative time on the system's tick, never on the clock
// the user can set.
struct SteadyEvent::Impl {
  UniqueHandle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

SteadyEvent::SteadyEvent() : impl_(std::make_unique<Impl>()) {
  // Only a process out of handles gets here, like one out of memory.
  if (!impl_->event) throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "event");
}

SteadyEvent::~SteadyEvent() = default;

void SteadyEvent::Set() { ::SetEvent(impl_->event.get()); }

bool SteadyEvent::IsSet() const { return WaitFor(std::chrono::milliseconds(0)); }

bool SteadyEvent::WaitFor(std::chrono::milliseconds limit) const {
  // INFINITE is one past the longest finite wait.
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INFINITE - 1);
  return ::WaitForSingleObject(impl_->event.get(), static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
}

}  // namespace platform
