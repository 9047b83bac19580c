#include "log/exception_record.h"

#include <exception>
#include <string>

#include "log/log_message.h"

namespace qlog {

void RecordCaughtException(const char* where) noexcept {
  try {
    std::string text;
    try {
      throw;
    } catch (const std::exception& e) {
      text = e.what();
    } catch (...) {
      text = "an exception of unknown type";
    }
    LOG_FILE_ERROR << where << " ended by an exception: " << text;
  } catch (...) {
    // Out of memory even for the record: nothing more can be said.
  }
}

}  // namespace qlog
