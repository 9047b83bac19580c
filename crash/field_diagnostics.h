#pragma once
// What a program sets up first thing so that support staff can find out what
// happened on a PC: the crash handler, and the version record in its log file.

namespace crash {

// Uses the program's root logger and log file (qlog::RootLogger,
// qlog::RootLogFile); `dumpPrefix` starts the names of its crash dumps.
// Never throws.
void StartFieldDiagnostics(const wchar_t* dumpPrefix);

}  // namespace crash
