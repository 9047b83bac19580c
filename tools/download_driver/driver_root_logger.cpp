// The driver's root logger: the updater's tag, on the debugger output and on
// standard error, which stands in for the log file and so also gets the
// records meant for the log file alone: a run by hand shows why each attempt
// failed.
#include "log/loggers.h"
#include "log/qe_logger.h"

qlog::QeLogger& qlog::RootLogger() {
  static QeLogger* const logger = [] {
    auto* root = new QeLogger("LOM", QeLogger::Sinks::Debugger);
    root->AddSink(*new StdErrLogger());
    return root;
  }();
  return *logger;
}
