#include "platform/append_file.h"

#include <windows.h>

#include <algorithm>

namespace platform {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::error_code LastError() { return std::error_code(static_cast<int>(::GetLastError()), std::system_category()); }

}  // namespace

std::error_code AppendFile::Append(std::string_view bytes) {
  if (AsHandle(handle_) == INVALID_HANDLE_VALUE) {
    // Append access alone: every write lands at the end. Readers (the digest
    // that follows the parts) may open the file meanwhile.
    const HANDLE file = ::CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastError();
    handle_ = reinterpret_cast<std::intptr_t>(file);
  }
  while (!bytes.empty()) {
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(AsHandle(handle_), bytes.data(), size, &written, nullptr)) return LastError();
    // A disk file takes all or fails; nothing taken without an error is a fault all the same.
    if (written == 0) return std::error_code(ERROR_WRITE_FAULT, std::system_category());
    bytes.remove_prefix(written);
  }
  return {};
}

void AppendFile::Close() {
  if (AsHandle(handle_) == INVALID_HANDLE_VALUE) return;
  ::CloseHandle(AsHandle(handle_));
  handle_ = -1;
}

}  // namespace platform
