/*
 * Opens a zip archive held as ArchiveBytes through minizip, which reads it via the ZipIo function
 * table built over those bytes. The archive object owns the bytes, the io table and the minizip
 * handle, closing the handle when destroyed. An archive minizip refuses is still accepted when it
 * is a bare end record with no entries; its handle is then null, and every move or query answers
 * false or nothing. Callers step with GoToFirst then GoToNext, reading each entry's metadata and
 * data offset at the current position.
 */
#include "unpack/zip_archive.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <unzip.h>

#include "unpack/zip_io.h"

namespace unpack {

namespace {

constexpr std::size_t kEndRecordSize = 22;
// Reading one byte beyond this makes any longer file fail the exact-size check below.
constexpr std::size_t kLongestEmptyArchive = kEndRecordSize + 0xFFFF;  // with the longest comment

// An archive of no entries is its end record alone, which minizip cannot open
// (it takes a central directory at offset 0 for a missing one).
bool IsEmptyArchive(std::string_view bytes) {
  if (bytes.size() < kEndRecordSize || bytes.substr(0, 4) != std::string_view("PK\x05\x06", 4)) return false;
  for (std::size_t at = 4; at < 20; ++at) {
    if (bytes[at] != 0) return false;  // disks, entry counts, directory size and offset
  }
  // Little-endian at bytes 20 and 21: bytes 0x05 0x01 give a comment of 261 bytes.
  const std::size_t commentLength =
      static_cast<unsigned char>(bytes[20]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[21])) << 8;
  // Exact length: a comment followed by any trailing bytes is not taken as empty.
  return bytes.size() == kEndRecordSize + commentLength;
}

bool IsEmptyArchive(const ArchiveBytes& bytes) {
  // A read failure counts as not empty.
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.Size(), kLongestEmptyArchive + 1)), '\0');
  return bytes.ReadAt(0, reinterpret_cast<unsigned char*>(head.data()), head.size()) && IsEmptyArchive(head);
}

class MemoryBytes : public ArchiveBytes {
 public:
  MemoryBytes(const unsigned char* data, std::size_t size) : data_(data), size_(data == nullptr ? 0 : size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, unsigned char* out, std::size_t size) const override {
    // Compares against the remaining span instead of adding offset and size, which could wrap:
    // with 100 bytes, offset 90 and size 20 fail as 20 > 10.
    if (offset > size_ || size > size_ - offset) return false;
    // A zero-size read copies nothing, so a null buffer is never touched.
    if (size > 0) std::memcpy(out, data_ + offset, size);
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
};


}  // namespace

ZipArchive::ZipArchive(void* handle, std::unique_ptr<ZipIo> io, std::unique_ptr<ArchiveBytes> bytes)
    : handle_(handle), bytes_(std::move(bytes)), io_(std::move(io)) {
  unz_global_info64 info{};
  // On a null handle or a failed query the count keeps its initial value.
  if (handle_ != nullptr && unzGetGlobalInfo64(handle_, &info) == UNZ_OK) entryCount_ = info.number_entry;
}

ZipArchive::~ZipArchive() {
  if (handle_ != nullptr) unzClose(handle_);
}

std::unique_ptr<ZipArchive> ZipArchive::Open(std::unique_ptr<ArchiveBytes> bytes) {
  if (!bytes) return nullptr;
  auto io = ArchiveZipIo(*bytes);
  zlib_filefunc64_def functions = io->Functions();
  void* handle = unzOpen2_64("archive", &functions);
  if (handle == nullptr && !IsEmptyArchive(*bytes)) return nullptr;
  return std::unique_ptr<ZipArchive>(new ZipArchive(handle, std::move(io), std::move(bytes)));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const NativePath& path) {
  return Open(OpenArchiveFileBytes(path));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenMemory(const unsigned char* data, std::size_t size) {
  return Open(std::make_unique<MemoryBytes>(data, size));
}

bool ZipArchive::GoToFirst() { return handle_ != nullptr && unzGoToFirstFile(handle_) == UNZ_OK; }

bool ZipArchive::GoToNext() { return handle_ != nullptr && unzGoToNextFile(handle_) == UNZ_OK; }

std::optional<RawEntry> ZipArchive::CurrentEntry() {
  unz_file_info64 info{};
  if (handle_ == nullptr) return std::nullopt;
  // A first call with no buffers learns the name and extra-field lengths; the second fills buffers
  // sized to them, and the comment is never read.
  if (unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  RawEntry entry;
  entry.name.resize(info.size_filename);
  entry.extraField.resize(info.size_file_extra);
  if (unzGetCurrentFileInfo64(handle_, &info, entry.name.data(), static_cast<uLong>(entry.name.size()),
                              entry.extraField.empty() ? nullptr : entry.extraField.data(),
                              static_cast<uLong>(entry.extraField.size()), nullptr, 0) != UNZ_OK) {
    return std::nullopt;
  }
  entry.versionMadeBy = static_cast<std::uint16_t>(info.version);
  entry.flags = static_cast<std::uint16_t>(info.flag);
  entry.method = static_cast<std::uint16_t>(info.compression_method);
  entry.crc = static_cast<std::uint32_t>(info.crc);
  entry.compressedSize = info.compressed_size;
  entry.size = info.uncompressed_size;
  entry.externalAttributes = static_cast<std::uint32_t>(info.external_fa);
  entry.dosDateTime = static_cast<std::uint32_t>(info.dosDate);
  return entry;
}

std::optional<std::uint64_t> ZipArchive::CurrentDataOffset() {
  // Opened raw, so that minizip neither inflates nor decrypts: it only checks
  // the local header against the central directory and says where data starts.
  if (handle_ == nullptr || unzOpenCurrentFile2(handle_, nullptr, nullptr, 1) != UNZ_OK) return std::nullopt;
  // The data offset is taken before closing, while the entry is still open.
  const std::uint64_t offset = unzGetCurrentFileZStreamPos64(handle_);
  unzCloseCurrentFile(handle_);
  return offset;
}

}  // namespace unpack
