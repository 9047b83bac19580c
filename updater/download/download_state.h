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

// How a segment transfer ended.
enum class SegmentResult {
  Complete,     // the part file holds the whole segment
  RefusedHead,  // no HTTP response, or a status other than 200 and 206
  WrongRange,   // a 206 for another range than the one asked for: nothing taken
  ShortPart,    // the server ended the stream before the segment's end
  WriteFailed,  // the part file could not be opened or written
  Failed,       // the connection failed, or an exception ended the transfer
  Stopped,      // closed from our side: the watchdog, another segment's failure, the job's end
};

// One segment of an attempt: owned by the attempt, which outlives its thread.
struct SegmentTask {
  HttpAddress address;
  ProxyRoute route;  // the attempt's, found by its probe
  std::uint64_t start = 0;
  std::uint64_t end = 0;      // one past the segment's last byte
  std::uint64_t written = 0;  // bytes of this segment in the part file
  int index = 0;              // of the part file
  std::filesystem::path partFile;
  DownloadState* state = nullptr;
  TransferControl* control = nullptr;
};
