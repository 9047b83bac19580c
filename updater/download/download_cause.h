#pragma once
// Why a download attempt failed. The cause is built where the failure is
// seen, with the figures that explain it, and worded in one place
// (CauseText), so that every record of it reads the same.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

enum class CauseKind {
  NoFolder,               // the job has no folder to download into
  NoAddress,              // the package address did not parse
  ProbeFailed,            // address, text: what failed (connect, TLS, no length, a refused redirect...)
  ProbeRefused,           // address, status (-1: no HTTP response)
  NoRoom,                 // file: the job folder; expected: the package's length; received: bytes free
  ThreadNotCreated,       // text
  SegmentRefused,         // segment, address, status (-1: no HTTP response)
  WrongRange,             // segment; expected: the first byte asked for; received: the one answered
  ShortPart,              // segment; expected and received bytes of the segment
  PartNotWritten,         // file, error
  SegmentFailed,          // segment, text
  Stalled,                // quiet: how long no data came
  MergeTargetNotCreated,  // file, error
  PartNotMerged,          // file, error
  LengthMismatch,         // expected: the announced length; received: what the parts gave
  DigestMismatch,         // expected and computed MD5
  RenameFailed,           // file, error
  Stopped,                // the job is going away
};

struct DownloadCause {
  explicit DownloadCause(CauseKind kind);
  // Out of line: every failure path makes or copies one, and inline they
  // would weigh some kilobytes in each.
  DownloadCause(const DownloadCause&);
  DownloadCause(DownloadCause&&) noexcept;
  DownloadCause& operator=(const DownloadCause&);
  DownloadCause& operator=(DownloadCause&&) noexcept;
  ~DownloadCause();

  DownloadCause& ForSegment(int index);
  DownloadCause& ForAddress(std::string url);
  DownloadCause& WithStatus(std::int32_t code);
  DownloadCause& WithCounts(std::uint64_t expectedCount, std::uint64_t receivedCount);
  DownloadCause& WithDigests(std::string expected, std::string computed);
  DownloadCause& WithFile(std::filesystem::path path, std::error_code systemError = {});
  DownloadCause& WithText(std::string what);
  DownloadCause& WithQuiet(std::chrono::milliseconds period);

  // The download_result code an attempt with this cause ends with.
  int Result() const;

  CauseKind kind;
  int segment = -1;  // 0 to 3, the index of its part file
  std::string address;
  std::int32_t status = 0;
  std::uint64_t expected = 0;  // bytes, or a range's first byte
  std::uint64_t received = 0;
  std::string expectedMd5;
  std::string computedMd5;
  std::filesystem::path file;
  std::error_code error;
  std::string text;
  std::chrono::milliseconds quiet{0};
};

// The cause in plain words, e.g. "the server answered 500 to the probe of
// http://host/p.zip" or "cannot write C:\...\update.td1: disk full: ...".
std::string CauseText(const DownloadCause& cause);

// A system error as a record shows it: its text and number, led by "disk
// full: " when it means that the volume is full.
std::string SystemErrorText(const std::error_code& error);
