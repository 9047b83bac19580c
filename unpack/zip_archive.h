#pragma once
// Reading a zip archive (minizip over zlib): the central directory entry by
// entry, and the bytes of the archive for the entries' data.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace unpack {

// What the central directory says about one entry.
struct RawEntry {
  std::string name;  // the stored bytes
  std::uint16_t versionMadeBy = 0;
  std::uint16_t flags = 0;   // general purpose bits; bit 0: encrypted
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;    // declared uncompressed size
  std::uint32_t externalAttributes = 0;
  std::uint32_t dosDateTime = 0;  // date in the high 16 bits, time in the low
  std::string extraField;         // the central directory's extra field
};

class ZipIo;

// The archive's bytes, for reading entry data at known offsets; safe to use
// from several threads at once.
class ArchiveBytes {
 public:
  virtual ~ArchiveBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // Exactly `size` bytes at `offset`; false when they are not all there.
  virtual bool ReadAt(std::uint64_t offset, unsigned char* out, std::size_t size) const = 0;
};

// A file name in the system's own form (wide on Windows). The type only: code
// that builds paths pulls a large part of the C++ runtime into zlib.dll.
using NativePath = std::filesystem::path::string_type;

class ZipArchive {
 public:
  // Nothing when the file cannot be opened or has no readable central directory.
  static std::unique_ptr<ZipArchive> OpenFile(const NativePath& path);
  // `data` must outlive the archive.
  static std::unique_ptr<ZipArchive> OpenMemory(const unsigned char* data, std::size_t size);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  std::uint64_t EntryCount() const { return entryCount_; }
  // Moves to the first or to the next entry; false when there is none.
  bool GoToFirst();
  bool GoToNext();
  std::optional<RawEntry> CurrentEntry();
  // Where the current entry's data starts, once its local header has been
  // found and agrees with the central directory; nothing otherwise.
  std::optional<std::uint64_t> CurrentDataOffset();

  const ArchiveBytes& Bytes() const { return *bytes_; }

 private:
  static std::unique_ptr<ZipArchive> Open(std::unique_ptr<ArchiveBytes> bytes);
  ZipArchive(void* handle, std::unique_ptr<ZipIo> io, std::unique_ptr<ArchiveBytes> bytes);

  void* handle_;  // null for an archive without entries
  // Declared in the order they are needed: handle_ reads through io_, which
  // reads bytes_; they are destroyed the other way round.
  std::unique_ptr<ArchiveBytes> bytes_;
  std::unique_ptr<ZipIo> io_;
  std::uint64_t entryCount_ = 0;
};

// The bytes of a file, read at offsets (a Win32 and a POSIX body). The file
// may be deleted while it is open.
std::unique_ptr<ArchiveBytes> OpenArchiveFileBytes(const NativePath& path);

}  // namespace unpack
