#pragma once
// One entry's data as the archive declares it: inflated, never past its
// declared size, and checked for its length and checksum.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "unpack/apply_fault.h"
#include "unpack/zip_archive.h"

namespace unpack {

// Entry data goes to the file in pieces of this size.
constexpr std::size_t kCopyPieceSize = 16384;

// Where an entry's data lies and what it must come to.
struct EntryData {
  std::uint64_t offset = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
};

// The method and encryption faults an entry shows before any data is read.
ApplyFault EntryFormatFault(const RawEntry& entry);

class DataSink {
 public:
  virtual ~DataSink() = default;
  virtual bool Write(const unsigned char* data, std::size_t size) = 0;
};

// Copies entry data to a sink. Keeps its buffers and inflate state from entry
// to entry; one per thread.
class EntryDataCopier {
 public:
  EntryDataCopier();
  ~EntryDataCopier();
  EntryDataCopier(const EntryDataCopier&) = delete;
  EntryDataCopier& operator=(const EntryDataCopier&) = delete;

  // The sink sees at most data.size bytes; a fault means what it saw is no
  // good (kWriteFailed when the sink refused a piece).
  ApplyFault Copy(const ArchiveBytes& bytes, const EntryData& data, DataSink& sink);

 private:
  ApplyFault CopyStored(const ArchiveBytes& bytes, const EntryData& data, DataSink& sink);
  ApplyFault CopyDeflated(const ArchiveBytes& bytes, const EntryData& data, DataSink& sink);

  std::vector<unsigned char> input_;
  std::vector<unsigned char> output_;
  z_stream stream_{};
  bool inflating_ = false;
};

}  // namespace unpack
