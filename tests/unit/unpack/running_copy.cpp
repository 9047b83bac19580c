/*
 * Starts a copy of the system's notepad.exe from a chosen path and keeps it running until End or
 * destruction, so a live process holds that file.
 */
#include "running_copy.h"

#include <string>

namespace unpack_test {

RunningCopy::RunningCopy(const std::filesystem::path& copy) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(std::filesystem::path(system) / L"notepad.exe", copy);
  std::wstring commandLine = L"\"" + copy.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  started_ = CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info_);
  // Waits up to five seconds for the program to become idle, so the test proceeds with it running.
  if (started_) WaitForInputIdle(info_.hProcess, 5000);
}

RunningCopy::~RunningCopy() { End(); }

void RunningCopy::End() {
  if (!started_) return;
  // Cleared first, so the destructor's End after an explicit End does nothing.
  started_ = false;
  TerminateProcess(info_.hProcess, 0);
  WaitForSingleObject(info_.hProcess, 5000);
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

}  // namespace unpack_test
