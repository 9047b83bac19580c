/*
 * Builds the start-up text from the executable's fixed file version and the system version from
 * RtlGetVersion, each falling back to "unknown". It writes that text as one info record straight
 * to the given sink.
 */
#include "log/version_record.h"

#include <windows.h>

#include <sstream>
#include <vector>

#include "log/log_message.h"
#include "log/program_paths.h"
#include "platform/module_path.h"

namespace qlog {

namespace {

// From the executable's own version resource.
std::string FileVersionText() {
  const std::wstring path = platform::ModuleFilePath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return "unknown";
  std::vector<char> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // The root query "\\" yields the VS_FIXEDFILEINFO; a result shorter than that struct is refused
  // before any field is read.
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
      fixedSize < sizeof(VS_FIXEDFILEINFO)) {
    return "unknown";
  }
  std::ostringstream text;
  // Each 32-bit half packs two 16-bit numbers, the higher word printed first.
  text << HIWORD(fixed->dwFileVersionMS) << '.' << LOWORD(fixed->dwFileVersionMS) << '.'
       << HIWORD(fixed->dwFileVersionLS) << '.' << LOWORD(fixed->dwFileVersionLS);
  return text.str();
}

// RtlGetVersion tells the truth where GetVersionEx answers 6.2 to programs
// whose manifest does not name newer systems.
std::string WindowsVersionText() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  // RtlGetVersion returns an NTSTATUS, zero on success.
  if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) return "unknown";
  std::ostringstream text;
  text << info.dwMajorVersion << '.' << info.dwMinorVersion << '.' << info.dwBuildNumber;
  if (info.szCSDVersion[0] != L'\0') {
    char servicePack[sizeof info.szCSDVersion] = {};
    // Unmappable characters become '?', and at most one byte short of the buffer is written, so
    // its zeroed last byte ends the text.
    WideCharToMultiByte(CP_ACP, 0, info.szCSDVersion, -1, servicePack, sizeof servicePack - 1, "?", nullptr);
    text << ' ' << servicePack;
  }
  return text.str();
}

}  // namespace

std::string VersionRecordText() {
  return "file version: " + FileVersionText() + ", Windows: " + WindowsVersionText();
}

void WriteVersionRecord(const char* tag, BaseLogger& logFile) {
  // The temporary message is destroyed at the end of this statement, which is when the record is
  // delivered.
  n_log::CustomLogMessage(__FILE__, __LINE__, kInfo, tag, logFile, "WriteVersionRecord").stream()
      << VersionRecordText();
}

}  // namespace qlog
