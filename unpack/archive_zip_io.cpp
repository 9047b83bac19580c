/*
 * Adapts an ArchiveBytes source to minizip's 64-bit file function table, so that minizip reads the
 * archive through an 8192-byte window rather than a file. Functions hands minizip static callbacks
 * with this object as opaque. Open returns that same pointer as the stream, so every callback
 * recovers the object through Self. Reads are served from the buffer, which is refilled at
 * position_ whenever the position leaves it, while Seek only moves position_. The object keeps a
 * single position that Open resets, so two streams opened on one object would disturb each other.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "unpack/zip_io.h"

namespace unpack {

namespace {

// Large enough for a run of central directory records, small enough that
// the jump to each entry's local header reads little more than the header.
constexpr std::size_t kReadBufferSize = 8192;

class BufferedBytes : public ZipIo {
 public:
  explicit BufferedBytes(const ArchiveBytes& bytes) : bytes_(bytes), buffer_(kReadBufferSize) {}

  zlib_filefunc64_def Functions() override {
    zlib_filefunc64_def io{};
    io.zopen64_file = &Open;
    io.zread_file = &Read;
    io.zwrite_file = &Write;
    io.ztell64_file = &Tell;
    io.zseek64_file = &Seek;
    io.zclose_file = &Close;
    io.zerror_file = &Error;
    io.opaque = this;
    return io;
  }

 private:
  static BufferedBytes& Self(voidpf stream) { return *static_cast<BufferedBytes*>(stream); }

  static voidpf Open(voidpf opaque, const void*, int) {
    Self(opaque).position_ = 0;
    return opaque;
  }

  // Copies from the buffer and refills it whenever position_ falls outside bufferStart_ to
  // bufferStart_ + bufferLength_. It stops at the end of the bytes or on a failed fill. Example: a
  // 30-byte read at 8190, with the buffer holding 0 to 8191, copies 2 bytes, refills at 8192, then
  // copies 28.
  static uLong Read(voidpf, voidpf stream, void* out, uLong size) {
    BufferedBytes& self = Self(stream);
    auto* target = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    while (done < size && self.position_ < self.bytes_.Size()) {
      if (self.position_ < self.bufferStart_ || self.position_ >= self.bufferStart_ + self.bufferLength_) {
        if (!self.Fill()) break;
      }
      const std::size_t offset = static_cast<std::size_t>(self.position_ - self.bufferStart_);
      const std::size_t count = std::min<std::size_t>(size - done, self.bufferLength_ - offset);
      std::memcpy(target + done, self.buffer_.data() + offset, count);
      done += count;
      self.position_ += count;
    }
    // Set on every read, so Error reports only the latest one; asking for bytes past the end
    // counts as short.
    self.shortRead_ = done < size;
    return static_cast<uLong>(done);
  }

  // The archive is only read: every write is refused by reporting zero bytes written.
  static uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }

  static ZPOS64_T Tell(voidpf, voidpf stream) { return Self(stream).position_; }

  static long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    BufferedBytes& self = Self(stream);
    std::int64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
      base = static_cast<std::int64_t>(self.position_);
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
      base = static_cast<std::int64_t>(self.bytes_.Size());
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
      return -1;
    }
    // minizip steps back with a wrapped-around offset, as fseek would take it.
    const std::int64_t target = base + static_cast<std::int64_t>(offset);
    // A SEEK_END with an offset wrapped to -22 on a 100-byte archive lands at 78. Exactly Size()
    // is allowed, and a Read there returns 0 and marks the read short.
    if (target < 0 || static_cast<std::uint64_t>(target) > self.bytes_.Size()) return -1;
    self.position_ = static_cast<std::uint64_t>(target);
    return 0;
  }

  static int Close(voidpf, voidpf) { return 0; }

  // minizip takes a short read for a good one unless this reports it.
  static int Error(voidpf, voidpf stream) { return Self(stream).shortRead_ ? 1 : 0; }

  // Buffers the bytes from position_ on.
  bool Fill() {
    // Capped by the bytes left. At the end the count is 0, Fill fails, and bufferLength_ stays 0,
    // so no stale bytes are served.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), bytes_.Size() - position_));
    bufferStart_ = position_;
    bufferLength_ = 0;
    if (count == 0 || !bytes_.ReadAt(position_, buffer_.data(), count)) return false;
    bufferLength_ = count;
    return true;
  }

  // A reference, not owned: the bytes must outlive this object.
  const ArchiveBytes& bytes_;
  std::vector<unsigned char> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
  std::uint64_t position_ = 0;  // where minizip reads next
  bool shortRead_ = false;
};

}  // namespace

std::unique_ptr<ZipIo> ArchiveZipIo(const ArchiveBytes& bytes) { return std::make_unique<BufferedBytes>(bytes); }

}  // namespace unpack
