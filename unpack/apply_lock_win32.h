#pragma once
// One apply at a time per folder: a named mutex derived from the folder's
// full path, held for the whole apply. A holder that dies releases it.

#include <cstdint>
#include <string>

#include "platform/unique_handle.h"

namespace unpack {

// How long an apply waits for another one to the same folder to end.
inline constexpr std::uint32_t kOtherApplyWaitMs = 120000;

// The mutex name for `folder` (case and a trailing separator do not matter).
std::wstring ApplyLockName(const std::wstring& folder);

class ApplyLock {
 public:
  // Waits up to `waitMs` for another apply to the same folder to end.
  ApplyLock(const std::wstring& folder, std::uint32_t waitMs);
  ~ApplyLock();
  ApplyLock(const ApplyLock&) = delete;
  ApplyLock& operator=(const ApplyLock&) = delete;

  bool held() const { return held_; }

 private:
  platform::UniqueHandle mutex_;
  bool held_ = false;
};

}  // namespace unpack
