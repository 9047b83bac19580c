#pragma once
// Finding and ending other processes by their executable's file name. Win32 only.

#include <windows.h>

#include <cstdint>
#include <functional>

namespace platform {

struct ProcessSearch {
  std::uint32_t processId = 0;  // 0: no process matched
  DWORD listError = 0;          // not 0: the process list could not be read
};

// The first process, in the system's list order, whose executable file name
// `matches`.
ProcessSearch FindProcess(const std::function<bool(const wchar_t* exeName)>& matches);

// Ends the process with `exitCode`; true when it was opened and ended.
bool EndProcess(std::uint32_t processId, unsigned exitCode);

}  // namespace platform
