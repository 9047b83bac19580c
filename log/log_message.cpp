/*
 * A LogMessage owns a LogData stamped with the current time and lets callers stream into it. On
 * its first flush, or at destruction, it terminates the text and hands it to its logger.
 * CustomLogMessage writes the "[TAG][L][time] " header into that stream as the last step of its
 * constructor, after the base has built the data.
 */
#include "log/log_message.h"

#include <sstream>

namespace qlog {

LogMessage::LogMessage(const char* sourcePath, std::uint32_t line, std::uint32_t level, BaseLogger& logger,
                       Reach reach)
    : logger_(logger), data_(std::make_unique<LogData>(level, line, sourcePath, std::time(nullptr))) {
  data_->reach = reach;
}

LogMessage::~LogMessage() { flush(); }

void LogMessage::flush() {
  if (flushed_) return;
  // Set before delivery, so the destructor's flush never delivers a second time, even when deliver
  // throws.
  flushed_ = true;
  data_->Terminate();
  logger_.deliver(*data_);
}

std::string FormatRecordHeader(const char* tag, std::uint32_t level, const std::tm& utc) {
  std::ostringstream header;
  // tm_year counts years from 1900 and tm_mon counts months from 0, hence the offsets.
  header << '[' << tag << "][" << LevelLetter(level) << "][" << utc.tm_year + 1900 << '-' << utc.tm_mon + 1
         << '-' << utc.tm_mday << ' ' << utc.tm_hour << ':' << utc.tm_min << ':' << utc.tm_sec << "] ";
  return header.str();
}

}  // namespace qlog

namespace n_log {

CustomLogMessage::CustomLogMessage(const char* sourcePath, std::uint32_t line, std::uint32_t level,
                                   qlog::QeLogger& logger, const char* functionName, qlog::Reach reach)
    : CustomLogMessage(sourcePath, line, level, logger.tag(), logger, functionName, reach) {}

CustomLogMessage::CustomLogMessage(const char* sourcePath, std::uint32_t line, std::uint32_t level, const char* tag,
                                   qlog::BaseLogger& sink, const char* functionName, qlog::Reach reach)
    : LogMessage(sourcePath, line, level, sink, reach), tag_(tag), functionName_(functionName) {
  // The header is written here because writeHeader is pure virtual in LogMessage, whose
  // constructor could not reach this override.
  writeHeader();
}

void CustomLogMessage::writeHeader() {
  stream() << qlog::FormatRecordHeader(tag_, data().level, data().createdUtc);
}

}  // namespace n_log
