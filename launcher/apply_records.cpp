/*
 * Turns the outcomes of recovering an interrupted apply and of applying an update package into
 * info records. Each refused journal line or entry name gets a line of its own, then one line
 * names the result. Stored names are decoded from UTF-8 to wide text and converted to log text
 * before they are written.
 */
#include "launcher/apply_records.h"

#include "log/log_message.h"
#include "log/wide_log_text.h"
#include "unpack/entry_name.h"

namespace launcher {

namespace {

// Entry names are UTF-8 in the package and ANSI in the records.
std::string NameText(const std::string& storedName) {
  const unpack::WideName name = unpack::DecodeUtf8(storedName);
  return qlog::WideToLogText(std::wstring(name.begin(), name.end()));
}

// A journal line as it stood, cut where it is longer than any path of ours.
std::string LineText(const std::string& line) {
  constexpr std::size_t kShown = 400;
  // The cut is by bytes, before decoding: a 1000-byte line is shown as its first 400 bytes
  // followed by "...".
  return line.size() <= kShown ? NameText(line) : NameText(line.substr(0, kShown)) + "...";
}

std::string Reason(const unpack::ApplyOutcome& outcome) {
  std::string reason = unpack::FaultText(outcome.fault);
  // With entry "a/b.dll" the reason reads "a/b.dll: " followed by the fault text. With no entry,
  // it is the fault text alone.
  return outcome.entry.empty() ? reason : NameText(outcome.entry) + ": " + reason;
}

}  // namespace

void RecordRecovery(const unpack::RecoveryOutcome& outcome) {
  for (const std::string& line : outcome.refused) LOG_INFO << "update journal line refused: " << LineText(line);
  switch (outcome.result) {
    // Nothing to recover leaves no record beyond any refused lines.
    case unpack::RecoveryResult::kNothing:
      break;
    case unpack::RecoveryResult::kCleared:
      LOG_INFO << "update: staging files of an interrupted apply removed";
      break;
    case unpack::RecoveryResult::kFinished:
      LOG_INFO << "update: an interrupted apply finished";
      break;
    case unpack::RecoveryResult::kUnfinished:
      LOG_INFO << "update: an interrupted apply cannot finish yet: a file is in use";
      break;
    case unpack::RecoveryResult::kDiscarded:
      LOG_INFO << "update: an unreadable apply journal removed";
      break;
  }
}

void RecordApply(const unpack::ApplyOutcome& outcome) {
  for (const std::string& name : outcome.refused) LOG_INFO << "update entry not written: " << NameText(name);
  switch (outcome.result) {
    case unpack::ApplyResult::kCommitted:
      LOG_INFO << "update applied: " << outcome.files << " files";
      break;
    case unpack::ApplyResult::kRejected:
      LOG_INFO << "update rejected, nothing applied, package removed: " << Reason(outcome);
      break;
    case unpack::ApplyResult::kKept:
      LOG_INFO << "update not applied, package kept for the next start: " << Reason(outcome);
      break;
    case unpack::ApplyResult::kUnfinished:
      LOG_INFO << "update unfinished, the next start finishes it: " << Reason(outcome);
      break;
  }
}

}  // namespace launcher
