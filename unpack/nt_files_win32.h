#pragma once
// Entries of an open folder, opened, renamed and deleted through handles. The
// Win32 file calls take whole paths, which a link swapped in anywhere on the
// way redirects; the NT calls behind them also take a folder handle and a
// name in it, which nothing can redirect once the folder is open.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_handle.h"

namespace unpack {

// Win32 errors that MinGW's headers do not name.
inline constexpr DWORD kFolderNotFileError = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED: a folder where a file is asked for
inline constexpr DWORD kLinkError = 681;           // ERROR_STOPPED_ON_SYMLINK

// How an entry is opened. A link at the entry's own name is opened itself,
// never followed (FILE_OPEN_REPARSE_POINT), where the system honours that:
// Wine follows a Unix link whatever the flag, so callers check where a handle
// ended up (OpenFolder::Holds).
struct EntryOpening {
  ACCESS_MASK access;
  ULONG options = 0;  // FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE, FILE_SEQUENTIAL_ONLY
  ULONG disposition = FILE_OPEN;  // or FILE_CREATE
  ULONG attributes = FILE_ATTRIBUTE_NORMAL;  // of a created file
};

// `name` in `folder`, shared for reading, writing and deleting; null, with
// `error` (a Win32 error), when it cannot be opened. A folder where
// FILE_NON_DIRECTORY_FILE asks for a file gives kFolderNotFileError.
platform::UniqueHandle OpenEntry(HANDLE folder, std::wstring_view name, const EntryOpening& how, DWORD& error);

// Where the open file or folder is on its volume ("\apps\bin\a.dll").
std::optional<std::wstring> VolumePath(HANDLE handle);

// INVALID_FILE_ATTRIBUTES when they cannot be read.
DWORD AttributesOf(HANDLE handle);

enum class Replacing { kNo, kYes };

// Gives the open entry the name `name` in `folder`, which must be on the same
// volume. The handle needs DELETE access.
bool RenameEntry(HANDLE entry, HANDLE folder, std::wstring_view name, Replacing replacing, DWORD& error);

// The open entry's attributes without FILE_ATTRIBUTE_READONLY (the handle
// needs FILE_WRITE_ATTRIBUTES): those it had, or nothing when it was not
// read-only or they cannot be changed.
std::optional<DWORD> ClearReadOnly(HANDLE entry);
bool SetAttributes(HANDLE entry, DWORD attributes);

// Deletes the open entry once its last handle closes; a read-only file too.
// The handle needs DELETE and FILE_WRITE_ATTRIBUTES access; a folder must be
// empty.
bool DeleteEntry(HANDLE entry, DWORD& error);

struct ListedEntry {
  std::wstring name;
  DWORD attributes;
};

// The entries of an open folder (FILE_LIST_DIRECTORY access), without "." and "..".
bool ListFolder(HANDLE folder, std::vector<ListedEntry>& entries);

// Another program holds the entry for now.
bool IsBusyError(DWORD error);

}  // namespace unpack
