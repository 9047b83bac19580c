/*
 * Walks a Toolhelp snapshot of processes to find one by executable name, and ends a process by
 * opening it with terminate rights.
 */
#include "platform/process_list.h"

#include <tlhelp32.h>

#include "platform/unique_handle.h"

namespace platform {

ProcessSearch FindProcess(const std::function<bool(const wchar_t* exeName)>& matches) {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // If the snapshot failed, this first call fails too, and its error is reported with no id.
  if (!Process32FirstW(snapshot.get(), &entry)) return {0, GetLastError()};
  do {
    // Forces a terminator so the callback always gets a bounded string.
    entry.szExeFile[MAX_PATH - 1] = L'\0';
    if (matches(entry.szExeFile)) return {entry.th32ProcessID, 0};
  } while (Process32NextW(snapshot.get(), &entry));
  return {};
}

bool EndProcess(std::uint32_t processId, unsigned exitCode) {
  const UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  return process && TerminateProcess(process.get(), exitCode);
}

}  // namespace platform
