// The updater's root logger: debugger output and the log file, tag "LOM".
#include <windows.h>

#include "log/file_logger.h"
#include "log/program_paths.h"
#include "log/qe_logger.h"

qlog::FileLogger& qlog::RootLogFile() {
  // The updater runs from "temp\" in the installation folder; its records
  // are ANSI text.
  static FileLogger* const file = new FileLogger(LogFolders(ProgramFolderAbove(1)), L"updater.log", CP_ACP);
  return *file;
}

qlog::QeLogger& qlog::RootLogger() {
  // Never destroyed: the download threads may still log while the process exits.
  static QeLogger* const logger = [] {
    auto* root = new QeLogger("LOM", QeLogger::Sinks::Debugger);
    root->AddSink(RootLogFile());
    return root;
  }();
  return *logger;
}

namespace {
// Built during static initialisation, before the entry runs.
[[maybe_unused]] const qlog::QeLogger& builtBeforeEntry = qlog::RootLogger();
}  // namespace
