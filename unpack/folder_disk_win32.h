#pragma once
// The apply's file operations on a real folder.

#include <string>

#include "unpack/apply_disk.h"

namespace unpack {

class FolderDisk : public ApplyDisk {
 public:
  // `root` must exist (a trailing separator is optional). `package`, when not
  // empty, is removed once applied or found corrupt.
  FolderDisk(std::wstring root, std::wstring package);

  std::optional<std::uint64_t> FreeBytes() override;
  FolderState Folder(const RelativePath& folder) override;
  bool MakeFolder(const RelativePath& folder) override;
  void RemoveTree(const RelativePath& folder) override;
  ReplaceStatus PlaceFolder(const RelativePath& staged, const RelativePath& target) override;
  std::unique_ptr<StagedFile> CreateStaged(const RelativePath& path, std::uint32_t attributes,
                                           std::uint64_t size) override;
  bool FileExists(const RelativePath& path) override;
  void RemoveFile(const RelativePath& path) override;
  ReplaceStatus CheckReplaceable(const RelativePath& target) override;
  ReplaceStatus Replace(const RelativePath& staged, const RelativePath& target) override;
  void RemoveSetAside() override;
  std::optional<std::string> ReadJournal() override;
  bool WriteJournal(const std::string& text) override;
  void RemoveJournal() override;
  void RemovePackage() override;

 private:
  std::wstring PathOf(const RelativePath& path) const;
  bool SetAside(const std::wstring& target);

  std::wstring root_;  // ends in a backslash
  std::wstring package_;
  std::wstring journal_;
  std::wstring asideList_;  // set-aside files not yet removed, one full path a line
};

}  // namespace unpack
