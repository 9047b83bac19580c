#pragma once
// The log file sink: the records the other sinks get, as UTF-8, in a bounded
// file that rotates and that several processes may write at once.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "log/loggers.h"
#include "log/rotating_file.h"

namespace qlog {

class FileLogger : public BaseLogger {
 public:
  static constexpr std::uint64_t kDefaultMaxBytes = 1 << 20;

  // Records come as text in `codePage`. The file is `fileName` in the first
  // of `folders` (each ending in a backslash) where it can be written; the
  // choice is made, and the folder created, at the first record.
  FileLogger(std::vector<std::wstring> folders, std::wstring fileName, UINT codePage,
             std::uint64_t maxBytes = kDefaultMaxBytes);

  // Always true: what the file cannot take is dropped.
  bool deliver(LogData& record) override;

  // The folder the file is written to, chosen now if no record came yet;
  // empty when none of the folders can be written.
  std::wstring Folder();

 private:
  RotatingFile* ChosenFile();

  const std::vector<std::wstring> folders_;
  const std::wstring fileName_;
  const UINT codePage_;
  const std::uint64_t maxBytes_;
  // Held for one record; waits are bounded so that a crash handler running
  // while a record is half written still gets through.
  std::timed_mutex lock_;
  std::atomic<bool> chosen_{false};
  std::wstring folder_;
  std::optional<RotatingFile> file_;
};

// The program's log file, the last sink of its root logger; each program
// defines it beside RootLogger().
FileLogger& RootLogFile();

// Narrow text of `codePage` as UTF-8; the bytes unchanged when they do not
// convert.
std::string TextAsUtf8(const char* text, std::size_t length, UINT codePage);

}  // namespace qlog
