#pragma once
// The apply's file operations on a real folder, through handles: every
// folder is opened once, level by level from the root without following a
// link, and each file is created, renamed and deleted by its name in its open
// folder (see folder_handles_win32.h).

#include <string>

#include "unpack/apply_disk.h"
#include "unpack/folder_handles_win32.h"
#include "unpack/tree_removal_win32.h"

namespace unpack {

class FolderDisk : public ApplyDisk {
 public:
  // `root` must exist (a trailing separator is optional). `package`, when not
  // empty, is the name of a file in `root` that is removed once applied or
  // found corrupt.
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
  std::vector<std::string> RemoveSetAside() override;
  std::optional<std::string> ReadJournal() override;
  bool WriteJournal(const std::string& text) override;
  void RemoveJournal() override;
  void RemovePackage() override;

  // Tests change a tree while it is being removed.
  void WatchRemovals(RemovalWatch watch) { watch_ = std::move(watch); }

 private:
  // The open folder that holds `path`'s last name; null where it is missing
  // or no plain folder.
  const OpenFolder* FolderHolding(const RelativePath& path);
  const OpenFolder* Root();
  bool ReplaceReadOnly(const OpenFolder& folder, HANDLE staging, const std::wstring& name);
  bool SetAside(const OpenFolder& folder, HANDLE target, const RelativePath& path);

  std::wstring root_;  // ends in a backslash
  std::wstring package_;
  FolderHandles folders_;
  RemovalWatch watch_;
};

}  // namespace unpack
