/*
 * Keeps a folder tree in memory for tests of the apply. It holds file and folder sets keyed by
 * slash-joined UTF-8 paths, plus a journal string, a set-aside list, busy counts and links, and
 * each call locks one shared mutex. Every change passes through Change, which counts changes and
 * refuses them once changesBeforeCrash is reached. That lets a test halt an apply after any number
 * of steps and run recovery on what is left.
 */
#include "memory_disk.h"

#include "unpack/entry_name.h"

namespace unpack_test {

using unpack::FolderState;
using unpack::ReplaceStatus;

namespace {

// Encodes each name as UTF-8 and joins the names with '/'; an empty path gives an empty string.
std::string Text(const RelativePath& path) {
  std::string text;
  for (const auto& name : path) text += (text.empty() ? "" : "/") + unpack::EncodeUtf8(name);
  return text;
}

// The folder `folder` itself, or anything in it.
bool IsWithin(const std::string& path, const std::string& folder) {
  // The character right after the prefix must be '/', so with folder "a" the path "a/x" is within
  // but "ab" is not.
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

}  // namespace

// The inverse of Text: splits at each '/' and decodes each piece. An empty string gives one empty
// name, and "a//b" keeps an empty name in the middle.
RelativePath Path(const std::string& text) {
  RelativePath path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = text.find('/', start);
    path.push_back(unpack::DecodeUtf8(text.substr(start, slash - start)));
    if (slash == std::string::npos) return path;
    start = slash + 1;
  }
}

// Looks its entry up by path on every call, so writes land in the disk's file map and each counts
// as a change. Finish records the times and marks the file durable.
class MemoryDisk::Staged : public unpack::StagedFile {
 public:
  Staged(MemoryDisk& disk, std::string path) : disk_(disk), path_(std::move(path)) {}
  bool Write(const unsigned char* data, std::size_t size) override {
    std::lock_guard<std::mutex> hold(*disk_.lock);
    if (!disk_.Change()) return false;
    disk_.files[path_].data.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  bool Finish(const unpack::EntryTimes& times) override {
    std::lock_guard<std::mutex> hold(*disk_.lock);
    if (!disk_.Change()) return false;
    File& file = disk_.files[path_];
    file.times = times;
    file.durable = true;
    return true;
  }

 private:
  MemoryDisk& disk_;
  std::string path_;
};

bool MemoryDisk::Change() {
  // A negative changesBeforeCrash disables the limit. With a limit of 3, the first three changes
  // pass and every later one fails.
  if (changesBeforeCrash >= 0 && changes >= changesBeforeCrash) return false;
  ++changes;
  return true;
}

std::optional<std::uint64_t> MemoryDisk::FreeBytes() { return freeBytes; }

// Walks the path from its first name down, so the first level that is a link or not a folder
// decides. For a/b/c with a link at a/b the result is kLink without looking at c. An empty path is
// the root and gives kFolder.
FolderState MemoryDisk::Folder(const RelativePath& folder) {
  std::lock_guard<std::mutex> hold(*lock);
  for (std::size_t level = 1; level <= folder.size(); ++level) {
    const std::string path = Text(RelativePath(folder.begin(), folder.begin() + static_cast<std::ptrdiff_t>(level)));
    if (links.count(path)) return FolderState::kLink;
    if (!folders.count(path)) return files.count(path) ? FolderState::kNotFolder : FolderState::kMissing;
  }
  return FolderState::kFolder;
}

bool MemoryDisk::MakeFolder(const RelativePath& folder) {
  std::lock_guard<std::mutex> hold(*lock);
  if (!Change()) return false;
  folders.insert(Text(folder));
  return true;
}

void MemoryDisk::RemoveTree(const RelativePath& folder) {
  std::lock_guard<std::mutex> hold(*lock);
  const std::string path = Text(folder);
  // A missing folder is no change and uses up no count. Otherwise every file and folder at or
  // below the path is erased, the folder itself included.
  if (!folders.count(path) || !Change()) return;
  for (auto it = files.begin(); it != files.end();) it = IsWithin(it->first, path) ? files.erase(it) : std::next(it);
  for (auto it = folders.begin(); it != folders.end();) it = IsWithin(*it, path) ? folders.erase(it) : std::next(it);
}

// Moves a whole staged tree by replacing each path's prefix, so new.~stage/sub/n.txt becomes
// new/sub/n.txt. Blocked when the source is missing or the target exists as a file or folder.
ReplaceStatus MemoryDisk::PlaceFolder(const RelativePath& staged, const RelativePath& target) {
  std::lock_guard<std::mutex> hold(*lock);
  const std::string from = Text(staged);
  const std::string to = Text(target);
  if (!folders.count(from) || folders.count(to) || files.count(to)) return ReplaceStatus::kBlocked;
  // Once the change limit is reached the move answers kBusy and leaves everything in place.
  if (!Change()) return ReplaceStatus::kBusy;
  const auto moved = [&](const std::string& path) { return to + path.substr(from.size()); };
  // Moved entries are collected apart and inserted after each erase loop, so the loops never visit
  // the renamed paths.
  std::map<std::string, File> movedFiles;
  for (auto it = files.begin(); it != files.end();) {
    if (!IsWithin(it->first, from)) {
      ++it;
      continue;
    }
    movedFiles[moved(it->first)] = it->second;
    it = files.erase(it);
  }
  files.insert(movedFiles.begin(), movedFiles.end());
  std::set<std::string> movedFolders;
  for (auto it = folders.begin(); it != folders.end();) {
    if (!IsWithin(*it, from)) {
      ++it;
      continue;
    }
    movedFolders.insert(moved(*it));
    it = folders.erase(it);
  }
  folders.insert(movedFolders.begin(), movedFolders.end());
  return ReplaceStatus::kDone;
}

std::unique_ptr<unpack::StagedFile> MemoryDisk::CreateStaged(const RelativePath& path, std::uint32_t attributes,
                                                             std::uint64_t) {
  std::lock_guard<std::mutex> hold(*lock);
  if (!Change()) return nullptr;
  const std::string text = Text(path);
  // Creates the entry or empties an existing one, not durable until Finish; the size argument is
  // ignored. Returns null once the change limit is reached.
  files[text] = File{{}, attributes, {}, false};
  return std::make_unique<Staged>(*this, text);
}

bool MemoryDisk::FileExists(const RelativePath& path) {
  std::lock_guard<std::mutex> hold(*lock);
  return files.count(Text(path)) > 0;
}

void MemoryDisk::RemoveFile(const RelativePath& path) {
  std::lock_guard<std::mutex> hold(*lock);
  // Removing a missing file is no change.
  if (files.count(Text(path)) && Change()) files.erase(Text(path));
}

ReplaceStatus MemoryDisk::CheckReplaceable(const RelativePath& target) {
  std::lock_guard<std::mutex> hold(*lock);
  const std::string path = Text(target);
  // A folder at the target blocks a replace. A positive busy count answers kBusy and is
  // decremented, so a count of 2 makes the first two checks busy and lets the third succeed.
  if (folders.count(path)) return ReplaceStatus::kBlocked;
  auto it = busy.find(path);
  if (it != busy.end() && it->second > 0) {
    --it->second;
    return ReplaceStatus::kBusy;
  }
  return ReplaceStatus::kDone;
}

ReplaceStatus MemoryDisk::Replace(const RelativePath& staged, const RelativePath& target) {
  std::lock_guard<std::mutex> hold(*lock);
  const std::string from = Text(staged);
  const std::string to = Text(target);
  // Busy counts are consumed here too, before the other checks, so CheckReplaceable and Replace
  // draw on one count per target.
  auto it = busy.find(to);
  if (it != busy.end() && it->second > 0) {
    --it->second;
    return ReplaceStatus::kBusy;
  }
  if (!files.count(from) || folders.count(to)) return ReplaceStatus::kBlocked;
  if (!Change()) return ReplaceStatus::kBusy;
  // Copies the whole staged record, attributes, times and durability included, over the target,
  // then drops the staged name.
  files[to] = files[from];
  files.erase(from);
  return ReplaceStatus::kDone;
}

std::vector<std::string> MemoryDisk::RemoveSetAside() {
  std::lock_guard<std::mutex> hold(*lock);
  // Clears the whole list in one change and never reports a refused entry.
  if (!setAside.empty() && Change()) setAside.clear();
  return {};
}

std::optional<std::string> MemoryDisk::ReadJournal() {
  std::lock_guard<std::mutex> hold(*lock);
  // An empty optional means there is no journal.
  return journal;
}

bool MemoryDisk::WriteJournal(const std::string& text) {
  std::lock_guard<std::mutex> hold(*lock);
  if (!Change()) return false;
  journal = text;
  return true;
}

void MemoryDisk::RemoveJournal() {
  std::lock_guard<std::mutex> hold(*lock);
  if (journal && Change()) journal.reset();
}

void MemoryDisk::RemovePackage() {
  std::lock_guard<std::mutex> hold(*lock);
  // The package is looked up under the fixed name update.zip at the root.
  if (files.count("update.zip") && Change()) files.erase("update.zip");
}

}  // namespace unpack_test
