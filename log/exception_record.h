#pragma once
// The last word on an exception that would otherwise end a thread unseen.

namespace qlog {

// Call from a catch block only: writes an ERROR record of the exception being
// handled to the log file, "WHERE ended by an exception: TEXT". Never throws.
void RecordCaughtException(const char* where) noexcept;

}  // namespace qlog
