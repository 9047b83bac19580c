// The launcher's records go to the debugger output, then to standard error,
// then to the log file in its own folder, the installation folder.
#include "log/file_logger.h"
#include "log/program_paths.h"
#include "log/qe_logger.h"
#include "log/wide_log_text.h"

qlog::FileLogger& qlog::RootLogFile() {
  static FileLogger* const file =
      new FileLogger(LogFolders(ProgramFolderAbove(0)), L"launcher.log", kWideLogTextCodePage);
  return *file;
}

qlog::QeLogger& qlog::RootLogger() {
  static QeLogger* const logger = [] {
    auto* root = new QeLogger("ZUL", QeLogger::Sinks::DebuggerThenStdErr);
    root->AddSink(RootLogFile());
    return root;
  }();
  return *logger;
}
