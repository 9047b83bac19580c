/*
 * Writes the download job's records to the log file. A failed attempt and a job that gives up are
 * written as errors, each with the cause's text. A verified download and a stopped job are written
 * as info. The verified record also works out the duration and the average rate from the byte
 * count.
 */
#include "updater/download/download_records.h"

#include <algorithm>
#include <iomanip>

#include "log/log_message.h"

namespace {

// Only a count of exactly 1 takes the singular, so 0 reads "0 attempts".
const char* Attempts(std::uint32_t count) { return count == 1 ? " attempt" : " attempts"; }

}  // namespace

void RecordFailedAttempt(std::uint32_t attempt, std::uint32_t attempts, const DownloadCause& cause) {
  LOG_FILE_ERROR << "download attempt " << attempt << " of " << attempts << " failed: " << CauseText(cause);
}

void RecordVerified(std::uint64_t bytes, std::chrono::steady_clock::duration took, std::uint32_t attempts) {
  // A package that came within the clock's grain took that grain.
  const double seconds = std::max(std::chrono::duration<double>(took).count(), 0.001);
  // Example: 1048576 bytes in 2.41 s gives 1048576 / 2.41 / 1024 ≈ 424.9 KiB/s. The 0.001 s floor
  // keeps a zero duration from dividing by zero. std::fixed stays set on the stream for the rate
  // as well.
  LOG_FILE_INFO << "download verified: " << bytes << " bytes in " << std::fixed << std::setprecision(2) << seconds
                << " s, " << std::setprecision(1) << bytes / seconds / 1024 << " KiB/s on average, " << attempts
                << Attempts(attempts);
}

void RecordGivenUp(std::uint32_t attempts, const DownloadCause& lastCause) {
  LOG_FILE_ERROR << "download failed after " << attempts << Attempts(attempts) << ": " << CauseText(lastCause);
}

void RecordStopped(std::uint32_t attempt) { LOG_FILE_INFO << "download stopped during attempt " << attempt; }
