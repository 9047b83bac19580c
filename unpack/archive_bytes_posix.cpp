/*
 * Archive bytes from a file on POSIX systems: it opens a regular file read-only and serves
 * positioned reads from it, closing the descriptor when the object is destroyed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "unpack/zip_archive.h"

namespace unpack {

namespace {

class FileBytes : public ArchiveBytes {
 public:
  FileBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~FileBytes() override { close(fd_); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::uint64_t Size() const override { return size_; }

  // pread may return fewer bytes than asked, so the loop repeats until all are read; an error, or
  // end of file before size bytes, returns false with out partly filled.
  bool ReadAt(std::uint64_t offset, unsigned char* out, std::size_t size) const override {
    while (size > 0) {
      const ssize_t read = pread(fd_, out, size, static_cast<off_t>(offset));
      if (read <= 0) return false;
      offset += static_cast<std::uint64_t>(read);
      out += read;
      size -= static_cast<std::size_t>(read);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ArchiveBytes> OpenArchiveFileBytes(const NativePath& path) {
  // O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat facts {};
  // Directories and other non-regular files are refused, and their descriptor is closed before
  // returning.
  if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<FileBytes>(fd, static_cast<std::uint64_t>(facts.st_size));
}

}  // namespace unpack
