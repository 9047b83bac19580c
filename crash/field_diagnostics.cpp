/*
 * Installs the crash handler on the root log file, then writes the version record there, and
 * swallows any exception either step throws.
 */
#include "crash/field_diagnostics.h"

#include "crash/crash_handler.h"
#include "log/qe_logger.h"
#include "log/version_record.h"

namespace crash {

void StartFieldDiagnostics(const wchar_t* dumpPrefix) {
  try {
    const char* tag = qlog::RootLogger().tag();
    InstallCrashHandler(dumpPrefix, tag, qlog::RootLogFile());
    qlog::WriteVersionRecord(tag, qlog::RootLogFile());
  } catch (...) {
    // Diagnostics never stop the program.
  }
}

}  // namespace crash
