#pragma once
// Progress record of a job and the work order of one segment thread.

#include <cstdint>
#include <filesystem>
#include <string>

#include "updater/download/http_address.h"
#include "updater/download/transport.h"

struct TransferControl;

// The job's progress and verification record; the owner reads copies of it.
struct DownloadState {
  std::filesystem::path jobFile;  // merge target "update.td", full path
  std::string expectedMd5;        // as the client gave it
  std::uint64_t received = 0;
  std::uint64_t total = 0;  // length from the last successful probe
};

// One segment of an attempt: owned by the attempt, which outlives its thread.
struct SegmentTask {
  HttpAddress address;
  ProxyRoute route;  // the attempt's, found by its probe
  std::uint64_t start = 0;
  std::uint64_t end = 0;      // one past the segment's last byte
  std::uint64_t written = 0;  // bytes of this segment in the part file
  bool wrongRange = false;    // answered for another range than asked for: nothing taken
  std::filesystem::path partFile;
  DownloadState* state = nullptr;
  TransferControl* control = nullptr;
};
