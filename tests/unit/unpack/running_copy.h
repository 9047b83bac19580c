#pragma once
// A long-lived program (a copy of a system program) running under a path of
// the test's choice, ended with the object.

#include <windows.h>

#include <filesystem>

namespace unpack_test {

class RunningCopy {
 public:
  // Creates the folder of `copy` when missing.
  explicit RunningCopy(const std::filesystem::path& copy);
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  void End();
  bool started() const { return started_; }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

}  // namespace unpack_test
