#pragma once
// A file that is only appended to, such as a download's part file. It is
// opened (created when missing) at the first append, and every failure comes
// back with the system's own error, so that a full disk reads as one
// (`error == std::errc::no_space_on_device`).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

class AppendFile {
 public:
  explicit AppendFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~AppendFile() { Close(); }
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Adds all of `bytes` at the end, or returns why it could not: the error
  // of the open or of the write.
  std::error_code Append(std::string_view bytes);
  void Close();

  const std::filesystem::path& Path() const { return path_; }

 private:
  const std::filesystem::path path_;
  std::intptr_t handle_ = -1;  // a HANDLE or a descriptor; -1 until opened
};

}  // namespace platform
