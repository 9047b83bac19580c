#include "unpack/folder_disk_win32.h"

#include <windows.h>

#include "platform/unique_handle.h"
#include "unpack/win32_files.h"

namespace unpack {

namespace {

constexpr wchar_t kJournalName[] = L"update";
constexpr wchar_t kAsideListName[] = L"setaside";

FILETIME ToFileTime(FileTimeTicks ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

bool IsBusyError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

class StagedWriter : public StagedFile {
 public:
  explicit StagedWriter(HANDLE file) : file_(file) {}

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

FolderDisk::FolderDisk(std::wstring root, std::wstring package) : root_(std::move(root)), package_(std::move(package)) {
  if (root_.empty() || (root_.back() != L'\\' && root_.back() != L'/')) root_ += L'\\';
  journal_ = root_ + kJournalName + AsWide(kJournalSuffix);
  asideList_ = root_ + kAsideListName + AsWide(kJournalSuffix);
}

std::wstring FolderDisk::PathOf(const RelativePath& path) const {
  std::wstring text = root_;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) text += L'\\';
    text += AsWide(path[i]);
  }
  return text;
}

std::optional<std::uint64_t> FolderDisk::FreeBytes() {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(root_.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

FolderState FolderDisk::Folder(const RelativePath& folder) {
  const DWORD attributes = GetFileAttributesW(PathOf(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FolderState::kMissing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FolderState::kLink;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FolderState::kFolder : FolderState::kNotFolder;
}

bool FolderDisk::MakeFolder(const RelativePath& folder) {
  const std::wstring path = PathOf(folder);
  return CreateDirectoryW(path.c_str(), nullptr) || Folder(folder) == FolderState::kFolder;
}

void FolderDisk::RemoveTree(const RelativePath& folder) {
  // A link on the way (made after the apply looked) would lead the removal elsewhere.
  for (std::size_t level = 1; level < folder.size(); ++level) {
    if (Folder(RelativePath(folder.begin(), folder.begin() + static_cast<std::ptrdiff_t>(level))) != FolderState::kFolder) {
      return;
    }
  }
  RemoveFolderTree(PathOf(folder));
}

ReplaceStatus FolderDisk::PlaceFolder(const RelativePath& staged, const RelativePath& target) {
  if (MoveFileExW(PathOf(staged).c_str(), PathOf(target).c_str(), MOVEFILE_WRITE_THROUGH)) return ReplaceStatus::kDone;
  // Something open inside the folder (a scan of a file just written) holds it for a moment.
  return IsBusyError(GetLastError()) ? ReplaceStatus::kBusy : ReplaceStatus::kBlocked;
}

std::unique_ptr<StagedFile> FolderDisk::CreateStaged(const RelativePath& path, std::uint32_t attributes,
                                                     std::uint64_t) {
  // CREATE_NEW, never CREATE_ALWAYS: a leftover of that name (read-only, or a
  // link planted there) is removed, not written through.
  const std::wstring file = PathOf(path);
  const DWORD flags = (attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes) | FILE_FLAG_SEQUENTIAL_SCAN;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The handle may write even when the attributes make the file read-only.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return std::make_unique<StagedWriter>(handle);
    if (attempt == 0 && !DeleteAnyFile(file)) break;
  }
  return nullptr;
}

bool FolderDisk::FileExists(const RelativePath& path) { return PathExists(PathOf(path)); }

void FolderDisk::RemoveFile(const RelativePath& path) { DeleteAnyFile(PathOf(path)); }

ReplaceStatus FolderDisk::CheckReplaceable(const RelativePath& target) {
  const std::wstring path = PathOf(target);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ReplaceStatus::kDone;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ReplaceStatus::kBlocked;
  // Renaming needs delete access, which a program holding the file without
  // delete sharing denies; a running program's own file allows it.
  platform::UniqueHandle probe(CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (probe) return ReplaceStatus::kDone;
  return IsBusyError(GetLastError()) ? ReplaceStatus::kBusy : ReplaceStatus::kDone;
}

ReplaceStatus FolderDisk::Replace(const RelativePath& staged, const RelativePath& target) {
  const std::wstring from = PathOf(staged);
  const std::wstring to = PathOf(target);
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return ReplaceStatus::kDone;
  }
  const DWORD error = GetLastError();
  if (error != ERROR_ACCESS_DENIED) return IsBusyError(error) ? ReplaceStatus::kBusy : ReplaceStatus::kBlocked;
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return ReplaceStatus::kBlocked;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ReplaceStatus::kDone;
    }
    SetFileAttributesW(to.c_str(), attributes);
  }
  // A running program or a loaded library cannot be replaced, but renamed.
  if (!SetAside(to)) return ReplaceStatus::kBusy;
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? ReplaceStatus::kDone : ReplaceStatus::kBusy;
}

bool FolderDisk::SetAside(const std::wstring& target) {
  std::wstring aside;
  for (unsigned n = 1; n < 1000 && (aside.empty() || PathExists(aside)); ++n) {
    aside = target + L"." + std::to_wstring(n) + AsWide(kAsideSuffix);
  }
  // Listed before the rename, so that no crash can leave it unlisted.
  if (PathExists(aside) || !AppendDurably(asideList_, EncodeUtf8(AsUtf16(aside)) + "\n")) return false;
  if (!MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
  if (!DeleteAnyFile(aside)) MoveFileExW(aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return true;
}

void FolderDisk::RemoveSetAside() {
  const auto list = ReadWholeFile(asideList_);
  if (!list) return;
  std::string still;
  std::size_t start = 0;
  while (start < list->size()) {
    std::size_t end = list->find('\n', start);
    if (end == std::string::npos) end = list->size();
    const std::string line = list->substr(start, end - start);
    start = end + 1;
    const std::wstring aside = AsWide(DecodeUtf8(line));
    // Only names this disk gives set-aside files are removed.
    const std::wstring suffix = AsWide(kAsideSuffix);
    const bool ours = aside.size() > suffix.size() && aside.compare(0, root_.size(), root_) == 0 &&
                      aside.compare(aside.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (ours && !DeleteAnyFile(aside)) still += line + "\n";
  }
  if (still.empty()) {
    DeleteAnyFile(asideList_);
  } else if (still != *list) {
    ReplaceFileDurably(asideList_, still);
  }
}

std::optional<std::string> FolderDisk::ReadJournal() { return ReadWholeFile(journal_); }

bool FolderDisk::WriteJournal(const std::string& text) { return ReplaceFileDurably(journal_, text); }

void FolderDisk::RemoveJournal() { DeleteAnyFile(journal_); }

void FolderDisk::RemovePackage() {
  if (!package_.empty()) DeleteAnyFile(package_);
}

}  // namespace unpack
