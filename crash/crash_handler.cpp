#include "crash/crash_handler.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "crash/dump_retention.h"
#include "crash/minidump.h"
#include "log/log_message.h"

namespace crash {

namespace {

constexpr std::size_t kKeptDumps = 3;
// A second thread that crashes while the first one reports waits this long
// for the report, so that the process does not end half-way through it.
constexpr DWORD kReportWaitMs = 30000;

struct Installed {
  const wchar_t* dumpPrefix = nullptr;
  const char* tag = nullptr;
  qlog::FileLogger* logFile = nullptr;
  LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
  HANDLE reported = nullptr;  // a manual-reset event, set once the report is done
} installed;

std::atomic<DWORD> reportingThread{0};

// "updater-20261211-093015-4242.dmp": sorts by time, and two processes that
// crash in the same second do not collide.
std::wstring DumpFileName() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  wchar_t name[128];
  swprintf(name, 128, L"%ls-%04u%02u%02u-%02u%02u%02u-%lu.dmp", installed.dumpPrefix, now.wYear, now.wMonth,
           now.wDay, now.wHour, now.wMinute, now.wSecond, static_cast<unsigned long>(GetCurrentProcessId()));
  return name;
}

void ReportCrash(EXCEPTION_POINTERS* exception) try {
  const std::wstring folder = installed.logFile->Folder();
  if (folder.empty()) return;
  const std::wstring name = DumpFileName();
  if (!WriteMinidump(folder + name, exception)) return;
  KeepNewestDumps(folder, installed.dumpPrefix, kKeptDumps);
  // The name is ASCII: prefix, digits and punctuation.
  n_log::CustomLogMessage(__FILE__, __LINE__, qlog::kFatal, installed.tag, *installed.logFile, "ReportCrash").stream()
      << "crash dump written: " << std::string(name.begin(), name.end());
} catch (...) {
  // Out of memory: what was done stands.
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  const DWORD self = GetCurrentThreadId();
  DWORD none = 0;
  if (reportingThread.compare_exchange_strong(none, self)) {
    ReportCrash(exception);
    SetEvent(installed.reported);
  } else if (none != self) {
    WaitForSingleObject(installed.reported, kReportWaitMs);
  }
  // A crash inside the report itself goes straight on.
  return installed.previousFilter != nullptr ? installed.previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallCrashHandler(const wchar_t* dumpPrefix, const char* tag, qlog::FileLogger& logFile) {
  installed.dumpPrefix = dumpPrefix;
  installed.tag = tag;
  installed.logFile = &logFile;
  installed.reported = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  installed.previousFilter = SetUnhandledExceptionFilter(OnUnhandledException);
}

}  // namespace crash
