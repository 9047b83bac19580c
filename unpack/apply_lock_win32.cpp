/*
 * Turns a folder into a mutex name that depends only on the folder's full path, and holds that
 * named mutex for as long as an ApplyLock lives.
 */
#include "unpack/apply_lock_win32.h"

#include <cstdio>
#include <vector>

namespace unpack {

std::wstring ApplyLockName(const std::wstring& folder) {
  std::wstring path = folder;
  // The first call returns the size needed including the null, and the second returns the length
  // without it, so only a length below size is a whole path; otherwise the folder is used as
  // given.
  const DWORD size = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (size > 0) {
    std::vector<wchar_t> full(size);
    const DWORD length = GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
    if (length > 0 && length < size) path.assign(full.data(), length);
  }
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  // FNV-1a: a mutex name cannot hold the backslashes of a path.
  std::uint64_t hash = 1469598103934665603ull;
  for (wchar_t c : path) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t hex[17];
  // 16 hex digits plus the null fill the 17-character buffer.
  std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(hash));
  return std::wstring(L"TAVRENLaunch.apply.") + hex;
}

ApplyLock::ApplyLock(const std::wstring& folder, std::uint32_t waitMs)
    : mutex_(CreateMutexW(nullptr, FALSE, ApplyLockName(folder).c_str())) {
  // When the mutex cannot be created, held_ stays false.
  if (!mutex_) return;
  // An abandoned mutex is a crashed apply: the next start's recovery takes over.
  const DWORD waited = WaitForSingleObject(mutex_.get(), waitMs);
  // A timeout or a failed wait leaves held_ false, and the destructor then releases nothing.
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

ApplyLock::~ApplyLock() {
  if (held_) ReleaseMutex(mutex_.get());
}

}  // namespace unpack
