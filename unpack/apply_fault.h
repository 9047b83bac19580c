#pragma once
// Why an update package was not applied, decided in one place: faults of the
// package itself, which no retry can mend, and faults of the moment, after
// which the package waits for another start.

namespace unpack {

enum class ApplyFault {
  kNone,
  // The package: nothing is applied and it is removed.
  kBrokenArchive,      // the archive's structure cannot be read
  kUnsupportedMethod,  // neither stored nor deflated
  kEncrypted,
  kDamagedData,        // the compressed data does not inflate
  kTooShort,           // less data than the entry declares
  kTooLong,            // more data than the entry declares
  kWrongChecksum,
  kNameClash,          // a file and a folder of one name
  // The moment: nothing is applied and the package is kept.
  kNoSpace,      // the declared size does not fit on the volume
  kWriteFailed,  // a staging file or the journal could not be written
  kTargetBusy,   // a file to replace stayed in use
};

// Retrying the same package cannot help.
bool IsPackageFault(ApplyFault fault);

// A few words for the records ("checksum mismatch").
const char* FaultText(ApplyFault fault);

}  // namespace unpack
