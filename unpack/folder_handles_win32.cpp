/*
 * Walks a relative folder path one level at a time from the open root, opening each level inside
 * the one above it and caching every opened level by its path key, so later lookups reuse those
 * handles. Found points into that cache, so a pointer stays usable until Forget erases its entry
 * or one above it; one mutex guards both the walk and the cache.
 */
#include "unpack/folder_handles_win32.h"

#include "unpack/package_plan.h"
#include "unpack/win32_files.h"

namespace unpack {

namespace {

FolderState StateOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FolderState::kMissing;
    case kLinkError:
      return FolderState::kLink;
    default:
      return FolderState::kNotFolder;  // a file, or a folder the apply cannot open
  }
}

}  // namespace

FolderHandles::FolderHandles(const std::wstring& root) : root_(OpenFolder::At(root)) {}

FolderHandles::Found FolderHandles::Find(const RelativePath& folder) { return Open(folder, FILE_OPEN); }

FolderHandles::Found FolderHandles::Make(const RelativePath& folder) { return Open(folder, FILE_OPEN_IF); }

FolderHandles::Found FolderHandles::Open(const RelativePath& folder, ULONG lastDisposition) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!root_) return Found{nullptr, FolderState::kNotFolder};
  const OpenFolder* parent = &*root_;
  RelativePath path;
  for (std::size_t level = 0; level < folder.size(); ++level) {
    path.push_back(folder[level]);
    const std::u16string key = PathKey(path);
    const auto known = open_.find(key);
    if (known != open_.end()) {
      parent = &known->second;
      continue;
    }
    DWORD error = ERROR_SUCCESS;
    // Only the last level takes the caller's disposition: Make creates just that level, and a
    // missing folder higher up still fails as kMissing.
    const ULONG disposition = level + 1 == folder.size() ? lastDisposition : FILE_OPEN;
    auto opened = parent->Subfolder(AsWide(folder[level]), 0, disposition, error);
    if (!opened) return Found{nullptr, StateOf(error)};
    parent = &open_.emplace(key, std::move(*opened)).first->second;
  }
  return Found{parent, FolderState::kFolder};
}

void FolderHandles::Forget(const RelativePath& folder) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::u16string key = PathKey(folder);
  open_.erase(key);
  const std::u16string below = key + u'/';
  // Keys below the folder begin with its key and a slash and sort together from that prefix on, so
  // erasing stops at the first key without it.
  auto it = open_.lower_bound(below);
  while (it != open_.end() && it->first.compare(0, below.size(), below) == 0) it = open_.erase(it);
}

}  // namespace unpack
