#pragma once
// The record a program writes at start, to its log file only: which build
// runs on which Windows.

#include "log/loggers.h"

namespace qlog {

// "file version: 1.2.3.4, Windows: 10.0.19045" (with the service pack, if any).
std::string VersionRecordText();

void WriteVersionRecord(const char* tag, BaseLogger& logFile);

}  // namespace qlog
