// The log file sink and the crash handler, driven by tests:
//   log_file_probe.exe FOLDER MAX_BYTES write RECORDS TOTAL LETTER
//       RECORDS records of TOTAL characters (header and line feed included),
//       their text all LETTER, to FOLDER\probe.log rotated at MAX_BYTES;
//       prints "elapsed_us N", the time they took
//   log_file_probe.exe FOLDER MAX_BYTES write-stdio RECORDS TOTAL LETTER
//       the same lines appended to FOLDER\probe.log with the C runtime's
//       stdio, flushed after each: what the file sink is measured against
//   log_file_probe.exe FOLDER MAX_BYTES crash
//       installs the crash handler, writes a record and writes through a null
//       pointer; its dumps are "probe-*.dmp" beside the log file
//   log_file_probe.exe FOLDER MAX_BYTES crash-unhandled
//       the same crash without the handler: how a crash ends without it
// FOLDER is a Windows path ending in a backslash.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "crash/crash_handler.h"
#include "log/file_logger.h"
#include "log/log_message.h"
#include "log/qe_logger.h"

namespace {

constexpr int kUsageError = 2;
constexpr char kTag[] = "PRB";

std::wstring Wide(const char* text) {
  wchar_t wide[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MAX_PATH - 1);
  return wide;
}

void WriteRecords(qlog::QeLogger& logger, unsigned long records, std::size_t total, char letter) {
  for (unsigned long r = 0; r < records; ++r) {
    n_log::CustomLogMessage record(__FILE__, __LINE__, qlog::kInfo, logger, "WriteRecords");
    const std::size_t header = static_cast<qlog::helpers::fixed_streambuf*>(record.stream().rdbuf())->size();
    record.stream() << std::string(total > header + 1 ? total - header - 1 : 0, letter);
  }
}

void WriteStdioLines(const std::wstring& path, unsigned long records, std::size_t total, char letter) {
  FILE* file = _wfopen(path.c_str(), L"ab");
  if (file == nullptr) return;
  const std::string header = qlog::FormatRecordHeader(kTag, qlog::kInfo, std::tm{});
  const std::string text(total > header.size() + 1 ? total - header.size() - 1 : 0, letter);
  for (unsigned long r = 0; r < records; ++r) {
    std::fputs((header + text + "\n").c_str(), file);
    std::fflush(file);
  }
  std::fclose(file);
}

template <typename Work>
void PrintElapsed(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::printf("elapsed_us %lld\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
}

[[noreturn]] void Crash() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return kUsageError;
  qlog::FileLogger file({Wide(argv[1])}, L"probe.log", CP_ACP, std::strtoull(argv[2], nullptr, 10));
  qlog::QeLogger logger(kTag, qlog::QeLogger::Sinks::Debugger);
  logger.AddSink(file);
  const std::string command = argv[3];
  if ((command == "write" || command == "write-stdio") && argc == 7) {
    const unsigned long records = std::strtoul(argv[4], nullptr, 10);
    const std::size_t total = std::strtoul(argv[5], nullptr, 10);
    const char letter = argv[6][0];
    if (command == "write") {
      PrintElapsed([&] { WriteRecords(logger, records, total, letter); });
    } else {
      PrintElapsed([&] { WriteStdioLines(Wide(argv[1]) + L"probe.log", records, total, letter); });
    }
    return 0;
  }
  if (command == "crash" || command == "crash-unhandled") {
    if (command == "crash") crash::InstallCrashHandler(L"probe", kTag, file);
    n_log::CustomLogMessage(__FILE__, __LINE__, qlog::kInfo, logger, "main").stream() << "crashing on purpose";
    Crash();
  }
  return kUsageError;
}
