#pragma once
// An empty folder of a test's own below the temporary folder, removed with
// everything in it when the test is done. The name holds the process id:
// ctest runs the cases of one program as processes side by side.

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/process_facts.h"

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "scratch")
      : path_(std::filesystem::temp_directory_path() /
              (prefix + "_" + std::to_string(platform::CurrentProcessId()) + "_" + std::to_string(counter_++))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};
