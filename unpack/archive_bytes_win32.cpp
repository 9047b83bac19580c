#include <windows.h>

#include "unpack/zip_archive.h"

namespace unpack {

namespace {

// Reads with an offset in the OVERLAPPED record: each read names its own
// position, so threads share the handle without a lock.
class FileBytes : public ArchiveBytes {
 public:
  FileBytes(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}
  ~FileBytes() override { CloseHandle(file_); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::uint64_t Size() const override { return size_; }

  bool ReadAt(std::uint64_t offset, unsigned char* out, std::size_t size) const override {
    while (size > 0) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD read = 0;
      if (!ReadFile(file_, out, piece, &read, &at) || read == 0) return false;
      offset += read;
      out += read;
      size -= read;
    }
    return true;
  }

 private:
  HANDLE file_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ArchiveBytes> OpenArchiveFileBytes(const NativePath& path) {
  // Delete sharing: an apply removes its package before it closes it, so that
  // no crash can leave the journal gone and the package still there. A link
  // in the package's place is read itself (and found no archive), never the
  // file it points at.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<FileBytes>(file, static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace unpack
