#pragma once
// Outcomes of one download attempt and of the length probe, decided here so
// that the attempt loop and the owner read the same names.

#include <cstdint>

namespace download_result {

constexpr int kDownloadOk = 1;
constexpr int kProbeFailed = -1;            // no usable length (any probe failure but a redirect)
constexpr int kMergeTargetNotCreated = -2;  // "update.td" cannot be created
constexpr int kPartNotMerged = -3;          // a part file cannot be opened or copied
constexpr int kLengthMismatch = -4;         // the parts gave fewer bytes than the probe announced
constexpr int kDigestMismatch = -5;         // merged MD5 differs from the expected one
constexpr int kRedirected = -6;             // host and path now name the redirect target
constexpr int kRenameFailed = -7;           // the verified file could not become "update.zip"
constexpr int kThreadNotCreated = -8;       // a segment or watchdog thread could not start
constexpr int kStopped = -9;                // the job is being destroyed
constexpr int kWrongRange = -10;            // a segment was answered for another range than it asked for
constexpr int kNoRoom = -11;                // the announced package does not fit the job folder's volume
constexpr int kSegmentRefused = -12;        // a segment's response head was refused (a status, no HTTP)
constexpr int kShortPart = -13;             // a segment's stream ended before the segment's end
constexpr int kPartNotWritten = -14;        // a part file could not be opened or written
constexpr int kSegmentFailed = -15;         // a segment's connection failed or threw
constexpr int kStalled = -16;               // the watchdog ended the segments: no data for too long

// GetContentLength: the server redirected the probe.
constexpr std::int64_t kProbeRedirected = -302;

}  // namespace download_result
