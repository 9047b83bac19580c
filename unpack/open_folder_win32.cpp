/*
 * Keeps a folder handle together with the folder's path on its volume, and uses that path to check
 * that each entry opened by name really lies in this folder. Where the new handle's path differs
 * from the folder's path plus the name, a link was followed, and the handle is dropped with
 * kLinkError. Subfolders opened this way carry their own checked paths further down.
 */
#include "unpack/open_folder_win32.h"

namespace unpack {

namespace {

constexpr ACCESS_MASK kListAndTraverse = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr ACCESS_MASK kDeleteAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

std::optional<OpenFolder> OpenFolder::At(const std::wstring& path) {
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder; a link to the root is followed, as
  // no reparse flag is given.
  platform::UniqueHandle handle(CreateFileW(path.c_str(), kListAndTraverse | SYNCHRONIZE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  auto onVolume = VolumePath(handle.get());
  if (!onVolume) return std::nullopt;
  return OpenFolder(std::move(handle), std::move(*onVolume));
}

std::optional<std::wstring> OpenFolder::PathIfOwn(HANDLE entry, std::wstring_view name) const {
  auto actual = VolumePath(entry);
  if (!actual) return std::nullopt;
  std::wstring expected = path_;
  // With path "\apps" and name "bin" the expected path is "\apps\bin"; a path already ending in a
  // backslash gets none added.
  if (expected.empty() || expected.back() != L'\\') expected += L'\\';
  expected += name;
  // Compared ignoring case, as entries are opened case-insensitively; the system's own spelling is
  // returned.
  if (!SameNameIgnoringCase(*actual, expected)) return std::nullopt;
  return actual;
}

platform::UniqueHandle OpenFolder::Open(std::wstring_view name, const EntryOpening& how, DWORD& error) const {
  platform::UniqueHandle entry = OpenEntry(handle_.get(), name, how, error);
  // A name just created is a new entry: no link can have stood there.
  if (!entry || how.disposition == FILE_CREATE || PathIfOwn(entry.get(), name)) return entry;
  error = kLinkError;
  return {};
}

std::optional<OpenFolder> OpenFolder::Subfolder(std::wstring_view name, ACCESS_MASK access, ULONG disposition,
                                                DWORD& error) const {
  platform::UniqueHandle folder =
      OpenEntry(handle_.get(), name, EntryOpening{access | kListAndTraverse, FILE_DIRECTORY_FILE, disposition}, error);
  if (!folder) return std::nullopt;
  auto path = PathIfOwn(folder.get(), name);
  const DWORD attributes = AttributesOf(folder.get());
  // A reparse attribute means a link was opened itself, a path mismatch means one was followed,
  // and unreadable attributes count as a link too.
  if (!path || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    error = kLinkError;
    return std::nullopt;
  }
  return OpenFolder(std::move(folder), std::move(*path));
}

bool OpenFolder::Has(std::wstring_view name) const {
  DWORD error = ERROR_SUCCESS;
  // Any failure other than not-found, such as a sharing violation, counts as something being
  // there.
  return OpenEntry(handle_.get(), name, EntryOpening{FILE_READ_ATTRIBUTES}, error) ||
         (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND);
}

DWORD OpenFolder::Remove(std::wstring_view name) const {
  DWORD error = ERROR_SUCCESS;
  // Neither a file nor a folder is asked for: a link to a folder is removed itself.
  platform::UniqueHandle entry = Open(name, EntryOpening{kDeleteAccess}, error);
  // An entry already gone counts as removed; the delete itself takes effect when `entry` closes on
  // return.
  if (!entry) return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ERROR_SUCCESS : error;
  return DeleteEntry(entry.get(), error) ? ERROR_SUCCESS : error;
}

}  // namespace unpack
