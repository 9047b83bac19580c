#pragma once
// What an unhandled exception leaves behind: a minidump beside the program's
// log file, and a record that names it.

#include "log/file_logger.h"

namespace crash {

// Installs the process's unhandled-exception filter. On a crash it writes
// "<dumpPrefix>-<UTC time>-<process id>.dmp" into the folder of `logFile`,
// keeps the newest three dumps of that prefix, writes a record naming the
// dump to `logFile` (tagged `tag`), and then lets the crash end the process
// as it would have without this handler.
void InstallCrashHandler(const wchar_t* dumpPrefix, const char* tag, qlog::FileLogger& logFile);

}  // namespace crash
