#pragma once
// The file functions minizip reads an archive through, with their state.

#include <memory>

#include <ioapi.h>

#include "unpack/zip_archive.h"

namespace unpack {

class ZipIo {
 public:
  virtual ~ZipIo() = default;
  // Functions whose opaque pointer is this object; it must outlive their use.
  virtual zlib_filefunc64_def Functions() = 0;
};

// Reads `bytes` (which must outlive the object) behind a small buffer:
// minizip reads headers a few bytes at a time, and each read would otherwise
// be a system call.
std::unique_ptr<ZipIo> ArchiveZipIo(const ArchiveBytes& bytes);

}  // namespace unpack
