#pragma once
// The root logger: hands each record to its sinks in a fixed order.

#include <memory>
#include <mutex>
#include <vector>

#include "log/loggers.h"

namespace qlog {

class QeLogger : public BaseLogger {
 public:
  enum class Sinks { Debugger, DebuggerThenStdErr };

  // `tag` names the program in every record ("LOM", "ZUL").
  QeLogger(const char* tag, Sinks sinks);
  // Appends a sink after the built-in ones, during set-up; the sink must
  // outlive this logger.
  void AddSink(BaseLogger& sink);
  bool deliver(LogData& record) override;
  const char* tag() const { return tag_; }

 private:
  const char* tag_;
  std::vector<std::unique_ptr<BaseLogger>> builtIn_;  // the debugger and standard-error sinks
  std::vector<BaseLogger*> sinks_;                    // in delivery order
  std::mutex deliveryLock_;                         // records of two threads never interleave
};

// The program's root logger; each program (and each test program) defines it.
QeLogger& RootLogger();

}  // namespace qlog
