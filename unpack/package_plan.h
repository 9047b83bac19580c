#pragma once
// What applying a package means, read from its central directory before any
// file is touched: the folders it needs, one file per target, the declared
// size, and the first fault that makes the whole package unusable.

#include <cstdint>
#include <string>
#include <vector>

#include "unpack/apply_disk.h"
#include "unpack/apply_fault.h"
#include "unpack/entry_data.h"
#include "unpack/zip_archive.h"

namespace unpack {

struct PlannedFile {
  RelativePath target;
  std::string storedName;
  std::uint32_t attributes = 0;
  EntryTimes times;
  EntryData data;
};

struct PackagePlan {
  std::vector<RelativePath> folders;  // every folder level needed, parents first, each once
  std::vector<PlannedFile> files;     // one per target; of two entries of one name the later wins
  std::uint64_t declaredBytes = 0;    // what the files will hold
  std::vector<std::string> refused;   // stored names of entries refused for their names
  ApplyFault fault = ApplyFault::kNone;
  std::string faultEntry;             // stored name of the entry at fault, when one is
};

PackagePlan PlanPackage(ZipArchive& archive);

// Compares paths as Windows compares names: letters without case (those of
// the scripts with case that names are written in).
std::u16string PathKey(const RelativePath& path);

}  // namespace unpack
