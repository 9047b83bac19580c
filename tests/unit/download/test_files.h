#pragma once
// Files for download tests: a fresh job folder per test and small helpers.

#include <cstdint>
#include <filesystem>
#include <string>

// A new empty folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& JobFolder() const { return path_; }
  std::filesystem::path File(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);
bool FileExists(const std::filesystem::path& path);

// Reproducible bytes that are unlikely to repeat at segment boundaries.
std::string PatternBytes(std::size_t size, std::uint32_t seed = 1);

// MD5 of a byte string, as lower-case text.
std::string Md5Of(const std::string& bytes);
