#pragma once
// The file operations an apply needs, on paths below one root folder. None
// of them reaches anything through a link: a path that meets one on its way
// is treated as blocked. The Win32 body works on a real folder; tests use one
// in memory that can stop dead after any operation, as a killed process would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "unpack/apply_names.h"
#include "unpack/entry_data.h"
#include "unpack/entry_name.h"
#include "unpack/entry_times.h"

namespace unpack {

// Folder names below the root, the last one a file's name where a file is meant.
using RelativePath = std::vector<WideName>;

enum class FolderState {
  kMissing,
  kFolder,
  kLink,       // a junction or symbolic link: never written through
  kNotFolder,  // a file stands where the folder must go, or it cannot be opened
};

enum class ReplaceStatus {
  kDone,     // Replace: in place; CheckReplaceable: the target can be replaced
  kBusy,     // held by another program for now: worth another attempt
  kBlocked,  // cannot be replaced at all (a folder stands where a file goes, or anything where a folder goes)
};

// A staging file being written. Dropping it without Finish leaves what was
// written for the apply to remove.
class StagedFile : public DataSink {
 public:
  // Sets the times, makes the data durable and closes the file.
  virtual bool Finish(const EntryTimes& times) = 0;
};

class ApplyDisk {
 public:
  virtual ~ApplyDisk() = default;

  // Free bytes on the root's volume; nothing when unknown.
  virtual std::optional<std::uint64_t> FreeBytes() = 0;

  // The folder as reached from the root: the state of the first level that
  // is no plain folder, or kFolder.
  virtual FolderState Folder(const RelativePath& folder) = 0;
  virtual bool MakeFolder(const RelativePath& folder) = 0;
  // Removes a folder with everything in it; links in it are removed, not followed.
  virtual void RemoveTree(const RelativePath& folder) = 0;
  // Renames the folder `staged` to `target`, which must not exist.
  virtual ReplaceStatus PlaceFolder(const RelativePath& staged, const RelativePath& target) = 0;

  // A new file with these attributes, replacing a leftover of that name
  // (read-only or not); `size` is what it will hold. Safe to call from
  // several threads.
  virtual std::unique_ptr<StagedFile> CreateStaged(const RelativePath& path, std::uint32_t attributes,
                                                   std::uint64_t size) = 0;
  virtual bool FileExists(const RelativePath& path) = 0;
  // Removes a file, read-only or not; a missing one is fine.
  virtual void RemoveFile(const RelativePath& path) = 0;

  virtual ReplaceStatus CheckReplaceable(const RelativePath& target) = 0;
  // Renames `staged` over `target`; a target in use by a running program is
  // first renamed aside, and removed now or later.
  virtual ReplaceStatus Replace(const RelativePath& staged, const RelativePath& target) = 0;
  // Removes what earlier applies set aside, where nothing holds it any more.
  // Gives back the lines of the list it refused to act on.
  virtual std::vector<std::string> RemoveSetAside() = 0;

  virtual std::optional<std::string> ReadJournal() = 0;
  // Replaces the journal in one step, durably: a reader sees the old or the new.
  virtual bool WriteJournal(const std::string& text) = 0;
  virtual void RemoveJournal() = 0;

  // The package this apply reads, where the caller wants it gone once applied
  // or found corrupt; may do nothing.
  virtual void RemovePackage() = 0;
};

// `path` with `suffix` added to its last name.
RelativePath WithSuffix(RelativePath path, const WideName& suffix);

}  // namespace unpack
