/*
 * Stream sinks write, flush and reset their stream for each record; filters forward only records
 * at or above their level.
 */
#include "log/loggers.h"

#include <iostream>

namespace qlog {

bool OstreamLogger::deliver(LogData& record) {
  stream_.write(record.text(), static_cast<std::streamsize>(record.length()));
  stream_.flush();
  stream_.clear();
  return true;
}

StdErrLogger::StdErrLogger() : OstreamLogger(std::cerr) {}

bool FilteringLogger::deliver(LogData& record) {
  // A dropped record still returns true, so the root logger goes on to its next sink.
  if (record.level < lowestLevel_) return true;
  return target_ != nullptr && target_->deliver(record);
}

}  // namespace qlog
