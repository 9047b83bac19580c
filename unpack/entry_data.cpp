/*
 * Checks and copies one zip entry's data. EntryFormatFault rejects encrypted entries, and methods
 * other than stored and deflated, before anything is read. Copy chooses a path by method. Both
 * paths read the archive in 65536-byte pieces, keep a running CRC-32, hand the sink pieces of at
 * most kCopyPieceSize, and then check the length and checksum. The inflate state is made on the
 * first deflated entry, reset for each later one, and ended in the destructor.
 */
#include "unpack/entry_data.h"

#include <algorithm>

namespace unpack {

namespace {

constexpr std::size_t kInputSize = 65536;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kStrongEncryptionFlag = 0x0040;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

std::uint32_t Crc(std::uint32_t crc, const unsigned char* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

}  // namespace

ApplyFault EntryFormatFault(const RawEntry& entry) {
  if (entry.flags & (kEncryptedFlag | kStrongEncryptionFlag)) return ApplyFault::kEncrypted;
  if (entry.method != kStored && entry.method != kDeflated) return ApplyFault::kUnsupportedMethod;
  return ApplyFault::kNone;
}

EntryDataCopier::EntryDataCopier() : input_(kInputSize), output_(kCopyPieceSize) {}

EntryDataCopier::~EntryDataCopier() {
  if (inflating_) inflateEnd(&stream_);
}

ApplyFault EntryDataCopier::Copy(const ArchiveBytes& bytes, const EntryData& data, DataSink& sink) {
  if (data.method == kStored) return CopyStored(bytes, data, sink);
  if (data.method == kDeflated) return CopyDeflated(bytes, data, sink);
  return ApplyFault::kUnsupportedMethod;
}

ApplyFault EntryDataCopier::CopyStored(const ArchiveBytes& bytes, const EntryData& data, DataSink& sink) {
  // The sizes are compared before any read, so the sink sees nothing of a stored entry whose two
  // sizes disagree.
  if (data.compressedSize < data.size) return ApplyFault::kTooShort;
  if (data.compressedSize > data.size) return ApplyFault::kTooLong;
  std::uint32_t crc = Crc(0, nullptr, 0);
  std::uint64_t offset = data.offset;
  std::uint64_t left = data.size;
  while (left > 0) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(input_.size(), left));
    if (!bytes.ReadAt(offset, input_.data(), count)) return ApplyFault::kBrokenArchive;
    crc = Crc(crc, input_.data(), count);
    // A full 65536-byte read goes to the sink as four 16384-byte writes.
    for (std::size_t at = 0; at < count; at += kCopyPieceSize) {
      if (!sink.Write(input_.data() + at, std::min(kCopyPieceSize, count - at))) return ApplyFault::kWriteFailed;
    }
    offset += count;
    left -= count;
  }
  // The checksum is known only after the sink has seen all the data, so on kWrongChecksum the
  // caller must discard what was written.
  return crc == data.crc ? ApplyFault::kNone : ApplyFault::kWrongChecksum;
}

ApplyFault EntryDataCopier::CopyDeflated(const ArchiveBytes& bytes, const EntryData& data, DataSink& sink) {
  if (!inflating_) {
    // Negative window bits select raw deflate, the form zip stores, with no zlib header or
    // trailer.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return ApplyFault::kDamagedData;
    inflating_ = true;
  } else if (inflateReset(&stream_) != Z_OK) {
    return ApplyFault::kDamagedData;
  }
  std::uint32_t crc = Crc(0, nullptr, 0);
  std::uint64_t offset = data.offset;
  std::uint64_t inputLeft = data.compressedSize;
  std::uint64_t produced = 0;
  // Input left over from a previous entry must not be fed into this one.
  stream_.avail_in = 0;
  for (;;) {
    if (stream_.avail_in == 0 && inputLeft > 0) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(input_.size(), inputLeft));
      if (!bytes.ReadAt(offset, input_.data(), count)) return ApplyFault::kBrokenArchive;
      offset += count;
      inputLeft -= count;
      stream_.next_in = input_.data();
      stream_.avail_in = static_cast<uInt>(count);
    }
    // Once the declared size is out, one more byte of room tells whether the
    // stream would go on: it must not be written.
    const std::uint64_t room = data.size - produced;
    const bool probing = room == 0;
    unsigned char probe = 0;
    stream_.next_out = probing ? &probe : output_.data();
    // Output room never exceeds what the declared size still allows. Example: with a size of 100
    // and 100 bytes produced, room is 0 and only the one probe byte is offered.
    stream_.avail_out = probing ? 1u : static_cast<uInt>(std::min<std::uint64_t>(output_.size(), room));
    const uInt offered = stream_.avail_out;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    const std::size_t count = offered - stream_.avail_out;
    // Inflate still produced a byte past the declared size, so the data is longer than the entry
    // says.
    if (probing && count > 0) return ApplyFault::kTooLong;
    if (count > 0) {
      crc = Crc(crc, output_.data(), count);
      produced += count;
      if (!sink.Write(output_.data(), count)) return ApplyFault::kWriteFailed;
    }
    if (status == Z_STREAM_END) break;
    // With no input left, Z_BUF_ERROR means inflate can make no more progress.
    if (status == Z_BUF_ERROR && stream_.avail_in == 0 && inputLeft == 0) {
      // The compressed data ends before its stream does.
      return produced < data.size ? ApplyFault::kTooShort : ApplyFault::kDamagedData;
    }
    if (status != Z_OK && status != Z_BUF_ERROR) return ApplyFault::kDamagedData;
  }
  // The stream ended before reaching the declared size.
  if (produced < data.size) return ApplyFault::kTooShort;
  return crc == data.crc ? ApplyFault::kNone : ApplyFault::kWrongChecksum;
}

}  // namespace unpack
