#pragma once
// The records a download job leaves in the log file, for support staff: one
// for each failed attempt, and one when the job ends.

#include <chrono>
#include <cstdint>

#include "updater/download/download_cause.h"

// "download attempt 3 of 10 failed: CAUSE"; attempts count from 1.
void RecordFailedAttempt(std::uint32_t attempt, std::uint32_t attempts, const DownloadCause& cause);

// "download verified: 1048576 bytes in 2.41 s, 424.9 KiB/s on average, 1 attempt"
void RecordVerified(std::uint64_t bytes, std::chrono::steady_clock::duration took, std::uint32_t attempts);

// "download failed after 10 attempts: CAUSE", the cause of the last.
void RecordGivenUp(std::uint32_t attempts, const DownloadCause& lastCause);

// "download stopped during attempt 3": the job went away before it ended.
void RecordStopped(std::uint32_t attempt);
