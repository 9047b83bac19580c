// The log file sink and the crash handler, driven by tests:
//   log_file_probe.exe FOLDER MAX_BYTES write RECORDS TOTAL LETTER
//       RECORDS records of TOTAL characters (header and line feed included),
//       their text all LETTER, to FOLDER\probe.log rotated at MAX_BYTES
//   log_file_probe.exe FOLDER MAX_BYTES crash
//       installs the crash handler, writes a record and writes through a null
//       pointer; its dumps are "probe-*.dmp" beside the log file
//   log_file_probe.exe FOLDER MAX_BYTES crash-unhandled
//       the same crash without the handler: how a crash ends without it
// FOLDER is a Windows path ending in a backslash.
#include <windows.h>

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
  if (command == "write" && argc == 7) {
    WriteRecords(logger, std::strtoul(argv[4], nullptr, 10), std::strtoul(argv[5], nullptr, 10), argv[6][0]);
    return 0;
  }
  if (command == "crash" || command == "crash-unhandled") {
    if (command == "crash") crash::InstallCrashHandler(L"probe", kTag, file);
    n_log::CustomLogMessage(__FILE__, __LINE__, qlog::kInfo, logger, "main").stream() << "crashing on purpose";
    Crash();
  }
  return kUsageError;
}
