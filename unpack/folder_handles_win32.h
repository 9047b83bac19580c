#pragma once
// The folders one apply works in, each opened once, level by level from the
// root without following a link, and held open while the apply runs. Every
// file operation then names its entry in an open folder: a link put on the
// way later cannot redirect it, and no folder is opened again per file.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "unpack/apply_disk.h"
#include "unpack/open_folder_win32.h"

namespace unpack {

class FolderHandles {
 public:
  // `root` is opened as the caller names it, links to it followed.
  explicit FolderHandles(const std::wstring& root);

  struct Found {
    const OpenFolder* folder;  // null unless `state` is kFolder; valid until Forget
    FolderState state;
  };

  // The folder (the root for an empty path). Safe from several threads.
  Found Find(const RelativePath& folder);
  // The same, creating the last level where it is missing.
  Found Make(const RelativePath& folder);
  // Closes the folder and those below it, before it is renamed or removed
  // (Windows renames no folder with open folders below it). Only while no
  // other thread uses them.
  void Forget(const RelativePath& folder);

 private:
  Found Open(const RelativePath& folder, ULONG lastDisposition);

  std::mutex lock_;
  std::optional<OpenFolder> root_;
  std::map<std::u16string, OpenFolder> open_;  // by PathKey
};

}  // namespace unpack
