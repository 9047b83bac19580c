#pragma once
// A log file that several processes append to at once. Each record is one
// write under a lock that every writer of the file shares, so records never
// interleave; the file is open only for that write, so that any writer can
// rotate it between two records.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/unique_handle.h"

namespace qlog {

class RotatingFile {
 public:
  // When `path` has reached `maxBytes` it becomes the newer of two older
  // files ("updater.log" -> "updater.1.log" -> "updater.2.log") and the
  // oldest one is dropped.
  RotatingFile(std::wstring path, std::uint64_t maxBytes);

  // Opens (or creates) the file to see that it can be written.
  bool CanAppend() const;
  // Appends `bytes` in one write, rotating first when the file is full.
  // Failures are dropped: a log file never stops its program.
  void Append(const std::string& bytes);

  const std::wstring& path() const { return path_; }

 private:
  platform::UniqueHandle OpenForAppend() const;
  void ShiftOlderFiles() const;
  std::wstring OlderPath(int generation) const;

  std::wstring path_;
  std::uint64_t maxBytes_;
  platform::UniqueHandle writerLock_;  // a named mutex shared by every writer of this path
};

// "C:\a\updater.log", 2 -> "C:\a\updater.2.log"; a name without an extension
// gets the number at its end.
std::wstring NumberedPath(const std::wstring& path, int generation);

}  // namespace qlog
