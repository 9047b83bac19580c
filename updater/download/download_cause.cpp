/*
 * Implements DownloadCause's chained setters, maps each cause kind to a download_result code, and
 * words causes and system errors as log text. Each setter stores its figures and returns the
 * cause, so a failure site builds one expression, such as
 * DownloadCause(CauseKind::ShortPart).ForSegment(2).WithCounts(n, m). CauseText reads only the
 * fields that the kind's comment names; fields left at their defaults go unchecked.
 */
#include "updater/download/download_cause.h"

#include <sstream>

#include "platform/path_text.h"
#include "updater/download/download_result.h"
#include "updater/download/job_files.h"

using namespace download_result;

DownloadCause::DownloadCause(CauseKind causeKind) : kind(causeKind) {}
DownloadCause::DownloadCause(const DownloadCause&) = default;
DownloadCause::DownloadCause(DownloadCause&&) noexcept = default;
DownloadCause& DownloadCause::operator=(const DownloadCause&) = default;
DownloadCause& DownloadCause::operator=(DownloadCause&&) noexcept = default;
DownloadCause::~DownloadCause() = default;

// Setters overwrite rather than add, so calling one twice keeps only the last values.
DownloadCause& DownloadCause::ForSegment(int index) {
  segment = index;
  return *this;
}

DownloadCause& DownloadCause::ForAddress(std::string url) {
  address = std::move(url);
  return *this;
}

DownloadCause& DownloadCause::WithStatus(std::int32_t code) {
  status = code;
  return *this;
}

DownloadCause& DownloadCause::WithCounts(std::uint64_t expectedCount, std::uint64_t receivedCount) {
  expected = expectedCount;
  received = receivedCount;
  return *this;
}

DownloadCause& DownloadCause::WithDigests(std::string expectedDigest, std::string computedDigest) {
  expectedMd5 = std::move(expectedDigest);
  computedMd5 = std::move(computedDigest);
  return *this;
}

DownloadCause& DownloadCause::WithFile(std::filesystem::path path, std::error_code systemError) {
  file = std::move(path);
  error = systemError;
  return *this;
}

DownloadCause& DownloadCause::WithText(std::string what) {
  text = std::move(what);
  return *this;
}

DownloadCause& DownloadCause::WithQuiet(std::chrono::milliseconds period) {
  quiet = period;
  return *this;
}

int DownloadCause::Result() const {
  // The four kinds that end an attempt before or at the probe share kProbeFailed; each other kind
  // has its own code.
  switch (kind) {
    case CauseKind::NoFolder:
    case CauseKind::NoAddress:
    case CauseKind::ProbeFailed:
    case CauseKind::ProbeRefused: return kProbeFailed;
    case CauseKind::NoRoom: return kNoRoom;
    case CauseKind::ThreadNotCreated: return kThreadNotCreated;
    case CauseKind::SegmentRefused: return kSegmentRefused;
    case CauseKind::WrongRange: return kWrongRange;
    case CauseKind::ShortPart: return kShortPart;
    case CauseKind::PartNotWritten: return kPartNotWritten;
    case CauseKind::SegmentFailed: return kSegmentFailed;
    case CauseKind::Stalled: return kStalled;
    case CauseKind::MergeTargetNotCreated: return kMergeTargetNotCreated;
    case CauseKind::PartNotMerged: return kPartNotMerged;
    case CauseKind::LengthMismatch: return kLengthMismatch;
    case CauseKind::DigestMismatch: return kDigestMismatch;
    case CauseKind::RenameFailed: return kRenameFailed;
    case CauseKind::Stopped: return kStopped;
  }
  // Reached only for a value outside the enumerators, such as one made by a cast; such a cause
  // counts as a failed probe.
  return kProbeFailed;
}

std::string SystemErrorText(const std::error_code& error) {
  std::string message = error.message();
  // Windows' messages end with a line break.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  std::ostringstream text;
  // The comparison goes through the error category's equivalence, so any code that its category
  // maps to no_space_on_device gets the prefix as well.
  if (error == std::errc::no_space_on_device) text << "disk full: ";
  text << message << " (error " << error.value() << ')';
  return text.str();
}

namespace {

std::string AnswerTo(const DownloadCause& cause, const std::string& what) {
  std::ostringstream text;
  // A negative status means that no HTTP response came; the kinds' comments use -1 for this.
  if (cause.status < 0) {
    text << "the server sent no HTTP response to " << what << " of " << cause.address;
  } else {
    text << "the server answered " << cause.status << " to " << what << " of " << cause.address;
  }
  return text.str();
}

// Segments are named by the index of their part file, 0 to 3.
std::string SegmentName(const DownloadCause& cause) { return "segment " + std::to_string(cause.segment); }

// after goes between the path and the colon, as with rename's " to " and the target's name.
std::string FileFailure(const char* action, const DownloadCause& cause, const std::string& after = {}) {
  return std::string("cannot ") + action + ' ' + platform::PathLogText(cause.file) + after + ": " +
         SystemErrorText(cause.error);
}

}  // namespace

std::string CauseText(const DownloadCause& cause) {
  std::ostringstream text;
  // Kinds whose wording is complete return at once; the others write into text and reach the
  // return at the end.
  switch (cause.kind) {
    case CauseKind::NoFolder: return "no folder to download into";
    case CauseKind::NoAddress: return "the package address is no http or https address with a host and a path";
    case CauseKind::ProbeFailed: text << "the probe of " << cause.address << " failed: " << cause.text; break;
    case CauseKind::ProbeRefused: return AnswerTo(cause, "the probe");
    case CauseKind::NoRoom:
      text << "the package of " << cause.expected << " bytes does not fit on the volume of "
           << platform::PathLogText(cause.file) << " (" << cause.received << " bytes free)";
      break;
    case CauseKind::ThreadNotCreated: text << "a thread of the download could not start: " << cause.text; break;
    case CauseKind::SegmentRefused: return AnswerTo(cause, SegmentName(cause));
    case CauseKind::WrongRange:
      text << SegmentName(cause) << " asked for bytes from " << cause.expected << " and was answered from "
           << cause.received;
      break;
    case CauseKind::ShortPart:
      text << "the server ended " << SegmentName(cause) << " after " << cause.received << " of its " << cause.expected
           << " bytes";
      break;
    case CauseKind::PartNotWritten: return FileFailure("write", cause);
    case CauseKind::SegmentFailed: text << SegmentName(cause) << " failed: " << cause.text; break;
    case CauseKind::Stalled:
      // quiet is in milliseconds, and dividing by 1000.0 keeps fractions: 30000 prints as 30 s and
      // 1500 as 1.5 s.
      text << "no data arrived for " << cause.quiet.count() / 1000.0 << " s, the transfer was ended";
      break;
    case CauseKind::MergeTargetNotCreated: return FileFailure("create", cause);
    case CauseKind::PartNotMerged:
      // Worded without a verb: the file is the one at which merging stopped.
      return "merge failed at " + platform::PathLogText(cause.file) + ": " + SystemErrorText(cause.error);
    case CauseKind::LengthMismatch:
      text << "the parts gave " << cause.received << " of the " << cause.expected << " bytes announced";
      break;
    case CauseKind::DigestMismatch:
      text << "the package's MD5 is " << cause.computedMd5 << ", expected " << cause.expectedMd5;
      break;
    case CauseKind::RenameFailed: return FileFailure("rename", cause, std::string(" to ") + kPackageName);
    case CauseKind::Stopped: return "the download was stopped";
  }
  // A kind outside the enumerators leaves text empty, so the wording is an empty string.
  return text.str();
}
