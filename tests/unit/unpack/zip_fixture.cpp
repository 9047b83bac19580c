/*
 * Builds zip archives from FixtureEntry lists with minizip, writing each to a scratch file and
 * reading it back as bytes. Header fields can then be spoiled in place through PatchEntry, which
 * finds an entry by its central header and rewrites the same fields in its local header.
 * ExtendedTimestampBlock makes an extra field a test can pass as centralExtra. ScratchFolder gives
 * each archive a fresh temporary folder, removed when the bytes have been read.
 */
#include "zip_fixture.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <zip.h>
#include <zlib.h>

namespace unpack_test {

namespace {

void Check(int result, const char* what) {
  if (result != ZIP_OK) throw std::runtime_error(what);
}

}  // namespace

std::string ExtendedTimestampBlock(unsigned char flags, const std::vector<std::int32_t>& times) {
  // "UT", a two-byte little-endian data size (1 flag byte plus 4 per time), then the flags; for
  // example two times give size 9 and a 13-byte block.
  std::string block = {'U', 'T', static_cast<char>(1 + 4 * times.size()), 0, static_cast<char>(flags)};
  for (std::int32_t time : times) {
    for (int k = 0; k < 4; ++k) block.push_back(static_cast<char>((static_cast<std::uint32_t>(time) >> (8 * k)) & 0xFF));
  }
  return block;
}

namespace {

// minizip's writer takes narrow paths: the archive is made in a scratch folder.
void WriteZipToAsciiPath(const std::filesystem::path& path, const std::vector<FixtureEntry>& entries) {
  zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) throw std::runtime_error("cannot create " + path.string());
  for (const FixtureEntry& entry : entries) {
    zip_fileinfo info{};
    info.dosDate = entry.dosDateTime;
    info.external_fa = entry.external;
    // An entry with a wrong checksum is written raw, so minizip stores the bytes as they are and
    // takes the CRC given at close.
    const bool raw = entry.wrongChecksum;
    // Raw entries are always stored (method 0), since no compression is applied to them.
    const int method = entry.deflate && !raw ? Z_DEFLATED : 0;
    Check(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0,
                                  entry.centralExtra.empty() ? nullptr : entry.centralExtra.data(),
                                  static_cast<uInt>(entry.centralExtra.size()), nullptr, method, Z_DEFAULT_COMPRESSION,
                                  raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, entry.madeBy, 0, 0),
          "open entry");
    if (!entry.data.empty()) {
      Check(zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())), "write entry");
    }
    if (raw) {
      const uLong goodCrc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()));
      // XOR with a non-zero constant guarantees the stored CRC differs from the real one.
      Check(zipCloseFileInZipRaw64(zip, entry.data.size(), goodCrc ^ 0x5A5A5A5Au), "close raw entry");
    } else {
      Check(zipCloseFileInZip(zip), "close entry");
    }
  }
  Check(zipClose(zip, nullptr), "close archive");
}

std::string ZipText(const std::vector<FixtureEntry>& entries) {
  ScratchFolder folder;
  const auto path = folder.path() / "fixture.zip";
  WriteZipToAsciiPath(path, entries);
  // The folder and the archive file are removed on return, after the text has been read.
  return ReadFileText(path);
}

}  // namespace

void WriteZip(const std::filesystem::path& path, const std::vector<FixtureEntry>& entries) {
  WriteFileText(path, ZipText(entries));
}

std::vector<unsigned char> ZipBytes(const std::vector<FixtureEntry>& entries) {
  const std::string text = ZipText(entries);
  return std::vector<unsigned char>(text.begin(), text.end());
}

namespace {

void Put(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value, int width) {
  // Little-endian, width bytes; at() throws if the field runs past the end.
  for (int k = 0; k < width; ++k) bytes.at(at + k) = static_cast<unsigned char>(value >> (8 * k));
}

std::uint32_t Get(const std::vector<unsigned char>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int k = 0; k < width; ++k) value |= static_cast<std::uint32_t>(bytes.at(at + k)) << (8 * k);
  return value;
}

// Field offsets in the central header; the local header has each 2 bytes
// earlier, from the flags on.
void PatchFields(std::vector<unsigned char>& bytes, std::size_t header, std::size_t shift, const EntryPatch& patch) {
  // With shift 2 the local header is addressed: for example the CRC at central offset 16 is at
  // local offset 14.
  if (patch.flags) Put(bytes, header + 8 - shift, *patch.flags, 2);
  if (patch.method) Put(bytes, header + 10 - shift, *patch.method, 2);
  if (patch.crc) Put(bytes, header + 16 - shift, *patch.crc, 4);
  if (patch.compressedSize) Put(bytes, header + 20 - shift, *patch.compressedSize, 4);
  if (patch.size) Put(bytes, header + 24 - shift, *patch.size, 4);
}

}  // namespace

void PatchEntry(std::vector<unsigned char>& zip, const std::string& name, const EntryPatch& patch) {
  const std::string text(zip.begin(), zip.end());
  // The search runs over a text copy; each signature found is checked as a central header.
  for (std::size_t at = text.find("PK\x01\x02"); at != std::string::npos; at = text.find("PK\x01\x02", at + 4)) {
    // The name length is at offset 28 and the name starts at offset 46 of a central header.
    const std::size_t nameLength = Get(zip, at + 28, 2);
    if (text.compare(at + 46, nameLength, name) != 0 || nameLength != name.size()) continue;
    PatchFields(zip, at, 0, patch);
    // Offset 42 of the central header holds where the entry's local header starts.
    PatchFields(zip, Get(zip, at + 42, 4), 2, patch);
    return;
  }
  throw std::runtime_error("no entry " + name);
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

ScratchFolder::ScratchFolder() {
  // A random number plus a process-wide counter keeps names distinct across objects and runs.
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("unpack-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Read-only files would stop the removal on Windows.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ignored);
  }
  // Errors are ignored, so a failed removal never throws from the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace unpack_test
