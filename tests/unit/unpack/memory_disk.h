#pragma once
// An ApplyDisk in memory, for the apply's rules without a file system: files
// and folders by path, in-use targets, links, a free-space figure, and a
// crash after any number of changes (every later change is lost, as when the
// process is killed).

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "unpack/apply_disk.h"

namespace unpack_test {

using unpack::RelativePath;

// "a/b.txt" as the apply's path.
RelativePath Path(const std::string& text);

class MemoryDisk : public unpack::ApplyDisk {
 public:
  struct File {
    std::string data;
    std::uint32_t attributes = 0;
    unpack::EntryTimes times;
    bool durable = false;  // flushed
  };

  // The state, by path text ("a/b.txt", exact case); the package is "update.zip".
  std::map<std::string, File> files;
  std::set<std::string> folders;
  std::set<std::string> links;        // folders that are links to elsewhere
  std::map<std::string, int> busy;    // target -> how many more checks and renames find it in use
  std::set<std::string> setAside;     // set-aside copies this disk still has
  std::optional<std::string> journal;
  std::optional<std::uint64_t> freeBytes;
  long changesBeforeCrash = -1;  // negative: never
  int changes = 0;

  std::optional<std::uint64_t> FreeBytes() override;
  unpack::FolderState Folder(const RelativePath& folder) override;
  bool MakeFolder(const RelativePath& folder) override;
  void RemoveTree(const RelativePath& folder) override;
  unpack::ReplaceStatus PlaceFolder(const RelativePath& staged, const RelativePath& target) override;
  std::unique_ptr<unpack::StagedFile> CreateStaged(const RelativePath& path, std::uint32_t attributes,
                                                   std::uint64_t size) override;
  bool FileExists(const RelativePath& path) override;
  void RemoveFile(const RelativePath& path) override;
  unpack::ReplaceStatus CheckReplaceable(const RelativePath& target) override;
  unpack::ReplaceStatus Replace(const RelativePath& staged, const RelativePath& target) override;
  std::vector<std::string> RemoveSetAside() override;
  std::optional<std::string> ReadJournal() override;
  bool WriteJournal(const std::string& text) override;
  void RemoveJournal() override;
  void RemovePackage() override;

  // One change more; false once the crash has happened (the change is lost).
  bool Change();
  std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();  // copies of a disk share it

 private:
  class Staged;
};

}  // namespace unpack_test
