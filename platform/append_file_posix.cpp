/*
 * The descriptor is opened at the first append with O_APPEND and O_CREAT. Writes then loop until
 * every byte is out or an error comes back.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

std::error_code LastError() { return std::error_code(errno, std::system_category()); }

}  // namespace

std::error_code AppendFile::Append(std::string_view bytes) {
  if (handle_ < 0) {
    const int file = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) return LastError();
    handle_ = file;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    // An interrupted write is retried; a write of zero bytes would loop for ever, so it is
    // reported as EIO.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return LastError();
    if (written == 0) return std::error_code(EIO, std::system_category());
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

void AppendFile::Close() {
  if (handle_ < 0) return;
  ::close(static_cast<int>(handle_));
  handle_ = -1;
}

}  // namespace platform
