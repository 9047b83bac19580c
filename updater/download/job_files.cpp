/*
 * Names part files by appending a segment index to the job file's path, and removes, renames and
 * sizes them while treating missing files as no error; every loop here covers indexes 0 to
 * kSegmentCount - 1.
 */
#include "updater/download/job_files.h"

#include <string>
#include <system_error>

#include "updater/download/segment_plan.h"

namespace fs = std::filesystem;

fs::path PartFileName(const fs::path& jobFile, int index) {
  fs::path part = jobFile;
  // Appends to the name itself, not as a new path element: index 2 of update.td gives update.td2.
  part += std::to_string(index);
  return part;
}

void RemoveFile(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

void RemovePartFiles(const fs::path& jobFile) {
  for (int i = 0; i < kSegmentCount; ++i) RemoveFile(PartFileName(jobFile, i));
}

std::error_code MoveFileReplacing(const fs::path& from, const fs::path& to) {
  // The Windows runtime's rename refuses an existing target.
  RemoveFile(to);
  std::error_code error;
  fs::rename(from, to, error);
  return error;
}

std::uint64_t PartFilesSize(const fs::path& jobFile) {
  std::uint64_t total = 0;
  for (int i = 0; i < kSegmentCount; ++i) {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(PartFileName(jobFile, i), missing);
    if (!missing) total += size;
  }
  return total;
}
