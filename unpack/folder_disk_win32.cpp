#include "unpack/folder_disk_win32.h"

#include <windows.h>

#include "platform/unique_handle.h"
#include "unpack/apply_names.h"
#include "unpack/aside_list.h"
#include "unpack/path_text.h"
#include "unpack/win32_files.h"

namespace unpack {

namespace {

// A journal is a line per file; one longer than this is no journal of ours,
// and reading it whole could exhaust the memory of a 32-bit process.
constexpr std::size_t kLongestJournal = 64u << 20;

constexpr EntryOpening kToRename{DELETE, FILE_NON_DIRECTORY_FILE};
constexpr EntryOpening kToSetAside{DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, FILE_NON_DIRECTORY_FILE};
constexpr EntryOpening kToChangeAttributes{FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, FILE_NON_DIRECTORY_FILE};

std::wstring WithSeparator(std::wstring folder) {
  if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) folder += L'\\';
  return folder;
}

std::wstring NameOf(const RelativePath& path) { return AsWide(path.back()); }

FILETIME ToFileTime(FileTimeTicks ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

ReplaceStatus StatusOf(DWORD error) { return IsBusyError(error) ? ReplaceStatus::kBusy : ReplaceStatus::kBlocked; }

class StagedWriter : public StagedFile {
 public:
  explicit StagedWriter(platform::UniqueHandle file) : file_(std::move(file)) {}

  bool Write(const unsigned char* data, std::size_t size) override {
    DWORD written = 0;
    return WriteFile(file_.get(), data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  }

  bool Finish(const EntryTimes& times) override {
    FILETIME creation{}, access{}, write{};
    if (times.creation) creation = ToFileTime(*times.creation);
    if (times.access) access = ToFileTime(*times.access);
    if (times.write) write = ToFileTime(*times.write);
    const bool timesSet = SetFileTime(file_.get(), times.creation ? &creation : nullptr,
                                      times.access ? &access : nullptr, times.write ? &write : nullptr);
    const bool flushed = FlushFileBuffers(file_.get());
    const bool closed = CloseHandle(file_.release());
    return timesSet && flushed && closed;
  }

 private:
  platform::UniqueHandle file_;
};

}  // namespace

FolderDisk::FolderDisk(std::wstring root, std::wstring package)
    : root_(WithSeparator(std::move(root))), package_(std::move(package)), folders_(root_) {}

const OpenFolder* FolderDisk::Root() { return folders_.Find({}).folder; }

const OpenFolder* FolderDisk::FolderHolding(const RelativePath& path) {
  return folders_.Find(RelativePath(path.begin(), path.end() - 1)).folder;
}

std::optional<std::uint64_t> FolderDisk::FreeBytes() {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(root_.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

FolderState FolderDisk::Folder(const RelativePath& folder) { return folders_.Find(folder).state; }

bool FolderDisk::MakeFolder(const RelativePath& folder) { return folders_.Make(folder).folder != nullptr; }

void FolderDisk::RemoveTree(const RelativePath& folder) {
  folders_.Forget(folder);
  if (const OpenFolder* parent = FolderHolding(folder)) RemoveFolderTree(*parent, NameOf(folder), watch_);
}

ReplaceStatus FolderDisk::PlaceFolder(const RelativePath& staged, const RelativePath& target) {
  folders_.Forget(staged);
  const OpenFolder* parent = FolderHolding(target);
  if (!parent) return ReplaceStatus::kBlocked;
  DWORD error = ERROR_SUCCESS;
  const auto moving = parent->Subfolder(NameOf(staged), DELETE, FILE_OPEN, error);
  if (moving && RenameEntry(moving->handle(), parent->handle(), NameOf(target), Replacing::kNo, error)) {
    return ReplaceStatus::kDone;
  }
  // Something open inside the folder (a scan of a file just written) holds it for a moment.
  return StatusOf(error);
}

std::unique_ptr<StagedFile> FolderDisk::CreateStaged(const RelativePath& path, std::uint32_t attributes,
                                                     std::uint64_t) {
  const OpenFolder* folder = FolderHolding(path);
  if (!folder) return nullptr;
  // A new file, never an existing one: a leftover of that name (read-only, or
  // a link planted there) is removed, not written through. The handle may
  // write even when the attributes make the file read-only.
  const EntryOpening creating{GENERIC_WRITE, FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY, FILE_CREATE,
                              attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes};
  const std::wstring name = NameOf(path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD error = ERROR_SUCCESS;
    platform::UniqueHandle file = folder->Open(name, creating, error);
    if (file) return std::make_unique<StagedWriter>(std::move(file));
    if (attempt == 0 && folder->Remove(name) != ERROR_SUCCESS) break;
  }
  return nullptr;
}

bool FolderDisk::FileExists(const RelativePath& path) {
  const OpenFolder* folder = FolderHolding(path);
  return folder && folder->Has(NameOf(path));
}

void FolderDisk::RemoveFile(const RelativePath& path) {
  if (const OpenFolder* folder = FolderHolding(path)) folder->Remove(NameOf(path));
}

ReplaceStatus FolderDisk::CheckReplaceable(const RelativePath& target) {
  const OpenFolder* folder = FolderHolding(target);
  if (!folder) return ReplaceStatus::kBlocked;
  // Renaming needs delete access, which a program holding the file without
  // delete sharing denies; a running program's own file allows it.
  DWORD error = ERROR_SUCCESS;
  if (OpenEntry(folder->handle(), NameOf(target), kToRename, error)) return ReplaceStatus::kDone;
  if (error == kFolderNotFileError) return ReplaceStatus::kBlocked;  // a folder where the file goes
  return IsBusyError(error) ? ReplaceStatus::kBusy : ReplaceStatus::kDone;
}

ReplaceStatus FolderDisk::Replace(const RelativePath& staged, const RelativePath& target) {
  const OpenFolder* folder = FolderHolding(target);
  if (!folder) return ReplaceStatus::kBlocked;
  DWORD error = ERROR_SUCCESS;
  const platform::UniqueHandle staging = folder->Open(NameOf(staged), kToRename, error);
  if (!staging) return StatusOf(error);
  const std::wstring name = NameOf(target);
  if (RenameEntry(staging.get(), folder->handle(), name, Replacing::kYes, error)) return ReplaceStatus::kDone;
  if (error != ERROR_ACCESS_DENIED) return StatusOf(error);
  // Read-only, a folder, or a program that runs.
  if (ReplaceReadOnly(*folder, staging.get(), name)) return ReplaceStatus::kDone;
  const platform::UniqueHandle old = folder->Open(name, kToSetAside, error);
  if (!old) {
    return error == kFolderNotFileError || error == kLinkError ? ReplaceStatus::kBlocked : ReplaceStatus::kBusy;
  }
  // A running program or a loaded library cannot be replaced, but renamed.
  if (!SetAside(*folder, old.get(), target) ||
      !RenameEntry(staging.get(), folder->handle(), name, Replacing::kNo, error)) {
    return ReplaceStatus::kBusy;
  }
  DeleteEntry(old.get(), error);  // where nothing holds it any more; else a later start removes it
  return ReplaceStatus::kDone;
}

bool FolderDisk::ReplaceReadOnly(const OpenFolder& folder, HANDLE staging, const std::wstring& name) {
  DWORD error = ERROR_SUCCESS;
  std::optional<DWORD> readOnly;
  {
    // Closed before the rename: Windows replaces no file that is open.
    const platform::UniqueHandle old = folder.Open(name, kToChangeAttributes, error);
    if (old) readOnly = ClearReadOnly(old.get());
  }
  if (!readOnly) return false;
  if (RenameEntry(staging, folder.handle(), name, Replacing::kYes, error)) return true;
  const platform::UniqueHandle old = folder.Open(name, kToChangeAttributes, error);
  if (old) SetAttributes(old.get(), *readOnly);
  return false;
}

bool FolderDisk::SetAside(const OpenFolder& folder, HANDLE target, const RelativePath& path) {
  const OpenFolder* root = Root();
  if (!root) return false;
  for (unsigned n = 1; n < 1000; ++n) {
    const RelativePath aside = WithSuffix(path, u"." + AsUtf16(std::to_wstring(n)) + kAsideSuffix);
    const std::wstring name = NameOf(aside);
    if (folder.Has(name)) continue;
    // Listed before the rename, so that no crash can leave it unlisted.
    DWORD error = ERROR_SUCCESS;
    return AppendDurably(*root, AsWide(kAsideListName), AsideLine(aside)) &&
           RenameEntry(target, folder.handle(), name, Replacing::kNo, error);
  }
  return false;
}

std::vector<std::string> FolderDisk::RemoveSetAside() {
  const OpenFolder* root = Root();
  const std::wstring listName = AsWide(kAsideListName);
  const auto text = root ? ReadSmallFile(*root, listName, kLongestJournal) : std::nullopt;
  if (!text) return {};
  AsideList list = ParseAsideList(*text, EncodeUtf8(AsUtf16(root_)));
  std::string still;
  for (const RelativePath& aside : list.files) {
    const FolderHandles::Found folder = folders_.Find(RelativePath(aside.begin(), aside.end() - 1));
    if (folder.state == FolderState::kMissing) continue;  // gone with its folder
    const DWORD error = folder.folder ? folder.folder->Remove(NameOf(aside)) : kLinkError;
    if (error == kLinkError) {
      list.refused.push_back(PathText(aside));  // a link or a file on the way, or a link at the name
    } else if (error != ERROR_SUCCESS) {
      still += AsideLine(aside);  // still held
    }
  }
  if (still.empty()) {
    root->Remove(listName);
  } else if (still != *text) {
    ReplaceFileDurably(*root, listName, still);
  }
  return std::move(list.refused);
}

std::optional<std::string> FolderDisk::ReadJournal() {
  const OpenFolder* root = Root();
  return root ? ReadSmallFile(*root, AsWide(kJournalName), kLongestJournal) : std::nullopt;
}

bool FolderDisk::WriteJournal(const std::string& text) {
  const OpenFolder* root = Root();
  return root && ReplaceFileDurably(*root, AsWide(kJournalName), text);
}

void FolderDisk::RemoveJournal() {
  if (const OpenFolder* root = Root()) root->Remove(AsWide(kJournalName));
}

void FolderDisk::RemovePackage() {
  const OpenFolder* root = Root();
  if (root && !package_.empty()) root->Remove(package_);
}

}  // namespace unpack
