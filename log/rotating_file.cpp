#include "log/rotating_file.h"

#include <cwctype>
#include <utility>

namespace qlog {

namespace {

// A writer that holds the lock longer than this is stuck: the others then
// write without it rather than make their programs wait.
constexpr DWORD kLockWaitMs = 200;
constexpr int kOlderFiles = 2;

std::uint64_t SizeOf(HANDLE file) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Mutex names may not hold backslashes and the file system ignores case:
// the name is a hash of the upper-cased path.
std::wstring WriterLockName(const std::wstring& path) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (wchar_t c : path) {
    hash ^= static_cast<std::uint64_t>(std::towupper(c));
    hash *= 1099511628211ull;
  }
  wchar_t name[64];
  swprintf(name, 64, L"qlog-file-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

// Holds a mutex for one scope, if it can be had within the bound.
class BoundedHold {
 public:
  explicit BoundedHold(HANDLE mutex) : mutex_(mutex) {
    const DWORD wait = mutex_ != nullptr ? WaitForSingleObject(mutex_, kLockWaitMs) : WAIT_FAILED;
    held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  ~BoundedHold() {
    if (held_) ReleaseMutex(mutex_);
  }
  BoundedHold(const BoundedHold&) = delete;
  BoundedHold& operator=(const BoundedHold&) = delete;
  bool held() const { return held_; }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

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
      writerLock_(CreateMutexW(nullptr, FALSE, WriterLockName(path_).c_str())) {}

platform::UniqueHandle RotatingFile::OpenForAppend() const {
  // Sharing delete lets another writer rename the file while it is open.
  return platform::UniqueHandle(CreateFileW(path_.c_str(), FILE_APPEND_DATA,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool RotatingFile::CanAppend() const { return static_cast<bool>(OpenForAppend()); }

void RotatingFile::Append(const std::string& bytes) {
  // Windows appends each write to an append-only handle whole, whoever else
  // writes; Wine does not (it writes where it found the end), and rotation
  // must be done by one writer. A writer that waited in vain still writes its
  // record but leaves the rotation to the one holding the lock; one without
  // any lock rotates unguarded rather than let the file grow for ever.
  const BoundedHold hold(writerLock_.get());
  const bool mayRotate = hold.held() || !writerLock_;
  platform::UniqueHandle file = OpenForAppend();
  if (file && mayRotate && SizeOf(file.get()) >= maxBytes_) {
    file.reset();
    ShiftOlderFiles();
    file = OpenForAppend();
  }
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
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
