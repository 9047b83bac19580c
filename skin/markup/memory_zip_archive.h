#pragma once
// The skin package: a zip archive read from bytes in memory with the
// package reader the launcher applies updates with.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skin/markup/skin_source.h"
#include "unpack/entry_data.h"
#include "unpack/zip_archive.h"

class MemoryZipArchive {
 public:
  // Takes the bytes; the archive reads from them for its whole life.
  explicit MemoryZipArchive(std::vector<unsigned char> bytes);
  MemoryZipArchive(const MemoryZipArchive&) = delete;
  MemoryZipArchive& operator=(const MemoryZipArchive&) = delete;

  // Unzips the entry whose UTF-8 name matches regardless of ASCII letter case
  // into bytes, refusing entries larger than maxBytes. Not thread-safe: the
  // archive has one current entry.
  SkinReadStatus Extract(const std::string& name, std::size_t maxBytes, std::vector<unsigned char>& bytes);

 private:
  // Makes the first entry of that name the current one.
  std::optional<unpack::RawEntry> Find(const std::string& name);

  std::vector<unsigned char> bytes_;
  std::unique_ptr<unpack::ZipArchive> archive_;
  unpack::EntryDataCopier copier_;
};
