#include "unpack/tree_removal_win32.h"

#include <vector>

namespace unpack {

namespace {

// A folder being emptied, with the subfolders still to remove. The levels
// are a list, not a recursion: an untrusted tree may be deep.
struct Level {
  OpenFolder folder;
  std::vector<std::wstring> subfolders;
};

class TreeRemoval {
 public:
  explicit TreeRemoval(const RemovalWatch& watch) : watch_(watch) {}

  void Run(const OpenFolder& parent, std::wstring_view name) {
    if (!Enter(parent, name)) return;
    while (!levels_.empty()) {
      Level& level = levels_.back();
      if (level.subfolders.empty()) {
        DWORD error = ERROR_SUCCESS;
        const bool deleted = DeleteEntry(level.folder.handle(), error);
        levels_.pop_back();  // closing the last handle deletes it
        if (deleted) Removed();
        continue;
      }
      const std::wstring next = std::move(level.subfolders.back());
      level.subfolders.pop_back();
      if (!Enter(level.folder, next)) return;
    }
  }

 private:
  // Opens the folder `name` of `parent`, deletes its files and links and
  // takes it on as the next level; false where the removal must stop.
  bool Enter(const OpenFolder& parent, std::wstring_view name) {
    DWORD error = ERROR_SUCCESS;
    auto folder = parent.Subfolder(name, DELETE | FILE_WRITE_ATTRIBUTES, FILE_OPEN, error);
    if (!folder) {
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
      return error == kLinkError && RemoveEntry(parent, name);
    }
    std::vector<ListedEntry> entries;
    if (!ListFolder(folder->handle(), entries)) return false;
    Level level{std::move(*folder), {}};
    for (ListedEntry& entry : entries) {
      const bool plainFolder =
          (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT);
      if (plainFolder) {
        level.subfolders.push_back(std::move(entry.name));
      } else if (!RemoveEntry(level.folder, entry.name)) {
        return false;
      }
    }
    levels_.push_back(std::move(level));
    return true;
  }

  // A file, or a link itself; false where the system would follow a link.
  bool RemoveEntry(const OpenFolder& folder, std::wstring_view name) {
    const DWORD error = folder.Remove(name);
    if (error == kLinkError) return false;
    if (error == ERROR_SUCCESS) Removed();
    return true;
  }

  void Removed() {
    if (watch_) watch_();
  }

  const RemovalWatch& watch_;
  std::vector<Level> levels_;
};

}  // namespace

void RemoveFolderTree(const OpenFolder& parent, std::wstring_view name, const RemovalWatch& watch) {
  TreeRemoval(watch).Run(parent, name);
}

}  // namespace unpack
