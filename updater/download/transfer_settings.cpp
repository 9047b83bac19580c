#include "updater/download/transfer_settings.h"

#include "log/exception_record.h"

std::thread StartStdThread(std::function<void()> body) { return std::thread(std::move(body)); }

std::function<void()> Guarded(const char* threadName, std::function<void()> body) {
  return [threadName, body = std::move(body)] {
    try {
      body();
    } catch (...) {
      // A thread has nobody to report to; its owner judges the outcome.
      qlog::RecordCaughtException(threadName);
    }
  };
}
