/*
 * Builds a debugger sink, and a standard-error sink when asked. It then passes each record, under
 * one lock, through the sinks in order, skipping the built-ins for file-only records.
 */
#include "log/qe_logger.h"

namespace qlog {

QeLogger::QeLogger(const char* tag, Sinks sinks) : tag_(tag) {
  builtIn_.push_back(std::make_unique<QeDbgLogger>());
  if (sinks == Sinks::DebuggerThenStdErr) builtIn_.push_back(std::make_unique<QeStdLogger>());
  for (const std::unique_ptr<BaseLogger>& sink : builtIn_) sinks_.push_back(sink.get());
}

void QeLogger::AddSink(BaseLogger& sink) {
  std::lock_guard<std::mutex> lock(deliveryLock_);
  sinks_.push_back(&sink);
}

bool QeLogger::deliver(LogData& record) {
  std::lock_guard<std::mutex> lock(deliveryLock_);
  // With both built-ins, first is 2, so a file-only record reaches only sinks added through
  // AddSink.
  const std::size_t first = record.reach == Reach::LogFileOnly ? builtIn_.size() : 0;
  try {
    for (std::size_t i = first; i < sinks_.size(); ++i) {
      if (!sinks_[i]->deliver(record)) return false;
    }
  } catch (...) {
    // A throwing sink ends the visit; the records so far were delivered.
  }
  return true;
}

}  // namespace qlog
