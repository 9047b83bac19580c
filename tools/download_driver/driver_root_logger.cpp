// The driver's root logger: the updater's tag, on the debugger output and
// standard error, so that a run by hand shows why an attempt failed.
#include "log/qe_logger.h"

qlog::QeLogger& qlog::RootLogger() {
  static QeLogger* const logger = new QeLogger("LOM", QeLogger::Sinks::DebuggerThenStdErr);
  return *logger;
}
