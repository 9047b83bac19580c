/*
 * Sorts apply faults into faults of the package, where retrying the same package cannot help, and
 * faults of the moment, and gives each fault a short text for the records.
 */
#include "unpack/apply_fault.h"

namespace unpack {

bool IsPackageFault(ApplyFault fault) {
  switch (fault) {
    case ApplyFault::kBrokenArchive:
    case ApplyFault::kUnsupportedMethod:
    case ApplyFault::kEncrypted:
    case ApplyFault::kDamagedData:
    case ApplyFault::kTooShort:
    case ApplyFault::kTooLong:
    case ApplyFault::kWrongChecksum:
    // A name clash counts as a package fault because the clash lies in the package's own entry
    // names.
    case ApplyFault::kNameClash:
      return true;
    case ApplyFault::kNone:
    case ApplyFault::kNoSpace:
    case ApplyFault::kWriteFailed:
    case ApplyFault::kTargetBusy:
      // Every value is named and there is no default, so a compiler's switch warning can flag a
      // new fault that is left out here.
      break;
  }
  return false;
}

const char* FaultText(ApplyFault fault) {
  switch (fault) {
    case ApplyFault::kNone: return "no fault";
    case ApplyFault::kBrokenArchive: return "broken archive";
    case ApplyFault::kUnsupportedMethod: return "unsupported compression method";
    case ApplyFault::kEncrypted: return "encrypted entry";
    case ApplyFault::kDamagedData: return "damaged data";
    case ApplyFault::kTooShort: return "shorter than its declared size";
    case ApplyFault::kTooLong: return "longer than its declared size";
    case ApplyFault::kWrongChecksum: return "checksum mismatch";
    case ApplyFault::kNameClash: return "a file and a folder of one name";
    case ApplyFault::kNoSpace: return "not enough free space";
    case ApplyFault::kWriteFailed: return "cannot write";
    case ApplyFault::kTargetBusy: return "file in use";
  }
  // Reached only for a value that is none of the named enumerators.
  return "unknown";
}

}  // namespace unpack
