/*
 * Keeps zip bytes in memory and unzips single entries from them. The constructor takes ownership
 * of the bytes and opens the archive over them. Extract searches by name, which leaves the match
 * as the archive's current entry, checks its size and format, then decodes through a sink into the
 * caller's vector.
 */
#include "skin/markup/memory_zip_archive.h"

#include <algorithm>

namespace {

// Only A to Z are folded; every other byte, UTF-8 included, must match exactly.
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Appends each chunk the copier hands over to the caller's vector.
class BytesSink : public unpack::DataSink {
 public:
  explicit BytesSink(std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  bool Write(const unsigned char* data, std::size_t size) override {
    bytes_.insert(bytes_.end(), data, data + size);
    return true;
  }

 private:
  std::vector<unsigned char>& bytes_;
};

}  // namespace

MemoryZipArchive::MemoryZipArchive(std::vector<unsigned char> bytes)
    : bytes_(std::move(bytes)), archive_(unpack::ZipArchive::OpenMemory(bytes_.data(), bytes_.size())) {
  // An archive without entries counts as unreadable, as it always has.
  if (archive_ && archive_->EntryCount() == 0) archive_.reset();
}

std::optional<unpack::RawEntry> MemoryZipArchive::Find(const std::string& name) {
  // A linear scan from the first entry where the first match wins; it stays current so that
  // Extract can read CurrentDataOffset.
  for (bool more = archive_->GoToFirst(); more; more = archive_->GoToNext()) {
    auto entry = archive_->CurrentEntry();
    if (entry && SameIgnoringAsciiCase(entry->name, name)) return entry;
  }
  return std::nullopt;
}

SkinReadStatus MemoryZipArchive::Extract(const std::string& name, std::size_t maxBytes,
                                         std::vector<unsigned char>& bytes) {
  if (!archive_) return SkinReadStatus::ZipOpenFailed;
  // An empty name never matches, not even an entry with an empty name.
  const auto entry = name.empty() ? std::nullopt : Find(name);
  if (!entry) return SkinReadStatus::NotInZip;
  if (entry->size == 0) return SkinReadStatus::FileEmpty;
  if (entry->size > maxBytes) return SkinReadStatus::FileTooLarge;
  const auto offset = archive_->CurrentDataOffset();
  if (!offset || unpack::EntryFormatFault(*entry) != unpack::ApplyFault::kNone) return SkinReadStatus::UnzipFailed;
  bytes.reserve(static_cast<std::size_t>(entry->size));
  BytesSink sink(bytes);
  const unpack::EntryData data{*offset, entry->compressedSize, entry->size, entry->crc, entry->method};
  if (copier_.Copy(archive_->Bytes(), data, sink) != unpack::ApplyFault::kNone) {
    bytes.clear();
    return SkinReadStatus::UnzipFailed;
  }
  return SkinReadStatus::Ok;
}
