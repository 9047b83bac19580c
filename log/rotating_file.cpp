#include "log/rotating_file.h"

#include <cwctype>
#include <utility>

namespace qlog {

namespace {

// A rotation takes a few renames; a writer that holds the lock longer is
// stuck, and the file is left to grow rather than the program made to wait.
constexpr DWORD kRotationWaitMs = 200;
constexpr int kOlderFiles = 2;

std::uint64_t SizeOf(HANDLE file) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Mutex names may not hold backslashes and the file system ignores case:
// the name is a hash of the upper-cased path.
std::wstring RotationLockName(const std::wstring& path) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (wchar_t c : path) {
    hash ^= static_cast<std::uint64_t>(std::towupper(c));
    hash *= 1099511628211ull;
  }
  wchar_t name[64];
  swprintf(name, 64, L"qlog-rotation-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

std::wstring NumberedPath(const std::wstring& path, int generation) {
  const std::size_t name = path.find_last_of(L"\\/");
  std::size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring::npos || (name != std::wstring::npos && dot < name)) dot = path.size();
  return path.substr(0, dot) + L"." + std::to_wstring(generation) + path.substr(dot);
}

RotatingFile::RotatingFile(std::wstring path, std::uint64_t maxBytes)
    : path_(std::move(path)),
      maxBytes_(maxBytes),
      rotationLock_(CreateMutexW(nullptr, FALSE, RotationLockName(path_).c_str())) {}

platform::UniqueHandle RotatingFile::OpenForAppend() const {
  // Append access alone makes every write land at the end of the file, in
  // one piece, whoever else writes; sharing delete lets others rename it.
  return platform::UniqueHandle(CreateFileW(path_.c_str(), FILE_APPEND_DATA,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool RotatingFile::CanAppend() const { return static_cast<bool>(OpenForAppend()); }

void RotatingFile::Append(const std::string& bytes) {
  platform::UniqueHandle file = OpenForAppend();
  if (file && SizeOf(file.get()) >= maxBytes_) {
    file.reset();
    file = RotateIfStillFull();
  }
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

platform::UniqueHandle RotatingFile::RotateIfStillFull() {
  const DWORD wait = rotationLock_ ? WaitForSingleObject(rotationLock_.get(), kRotationWaitMs) : WAIT_FAILED;
  const bool locked = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  // Without a lock at all, rotating unguarded beats growing for ever.
  if (locked || !rotationLock_) {
    // Another writer may have rotated while this one waited.
    platform::UniqueHandle current = OpenForAppend();
    if (current && SizeOf(current.get()) >= maxBytes_) {
      current.reset();
      ShiftOlderFiles();
    }
  }
  if (locked) ReleaseMutex(rotationLock_.get());
  return OpenForAppend();
}

void RotatingFile::ShiftOlderFiles() const {
  for (int generation = kOlderFiles; generation > 0; --generation) {
    MoveFileExW(OlderPath(generation - 1).c_str(), OlderPath(generation).c_str(), MOVEFILE_REPLACE_EXISTING);
  }
}

std::wstring RotatingFile::OlderPath(int generation) const {
  return generation == 0 ? path_ : NumberedPath(path_, generation);
}

}  // namespace qlog
