/*
 * Opens, renames, deletes and lists entries by a name inside an open folder handle instead of by a
 * full path, using three ntdll functions looked up once on first use. NT statuses are turned into
 * Win32 errors for callers. Opening never asks to follow a link at the last name, and deletion
 * falls back to clearing the read-only attribute, restoring it where the delete still fails.
 */
#include "unpack/nt_files_win32.h"

#include <winternl.h>

#include <cstring>

namespace unpack {

namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kListingBytes = 64 * 1024;
constexpr NTSTATUS kFileIsADirectory = static_cast<NTSTATUS>(0xC00000BA);

UNICODE_STRING Counted(std::wstring_view text) {
  UNICODE_STRING counted;
  counted.Buffer = const_cast<PWSTR>(text.data());
  // Lengths are in bytes and a USHORT holds at most 65535, which is why OpenEntry caps names at
  // 32767 characters, or 65534 bytes.
  counted.Length = counted.MaximumLength = static_cast<USHORT>(text.size() * sizeof(wchar_t));
  return counted;
}

// Looked up at run time: linking ntdll's import library would also bind what
// kernel32 and the C runtime export under the same names (VerSetConditionMask,
// memcpy) to ntdll, in every program that links the unpacker.
struct NtCalls {
  decltype(&NtCreateFile) createFile;
  decltype(&NtSetInformationFile) setInformationFile;
  decltype(&RtlNtStatusToDosError) statusToError;
};

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const NtCalls& Nt() {
  // A function-local static is initialised only once, even when several threads reach this first.
  static const NtCalls calls = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");  // in every process
    return NtCalls{Lookup<decltype(&NtCreateFile)>(ntdll, "NtCreateFile"),
                   Lookup<decltype(&NtSetInformationFile)>(ntdll, "NtSetInformationFile"),
                   Lookup<decltype(&RtlNtStatusToDosError)>(ntdll, "RtlNtStatusToDosError")};
  }();
  return calls;
}

DWORD Win32Error(NTSTATUS status) {
  // The Win32 calls say "access denied", which reads as a file in use.
  return status == kFileIsADirectory ? kFolderNotFileError : Nt().statusToError(status);
}

}  // namespace

platform::UniqueHandle OpenEntry(HANDLE folder, std::wstring_view name, const EntryOpening& how, DWORD& error) {
  // A name longer than a counted string holds is no name of a file.
  if (name.empty() || name.size() > 32767) {
    error = ERROR_INVALID_NAME;
    return {};
  }
  UNICODE_STRING counted = Counted(name);
  OBJECT_ATTRIBUTES object;
  // Giving `folder` as the root directory makes `name` resolve inside that open folder, matched
  // without regard to case.
  InitializeObjectAttributes(&object, &counted, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  // FILE_SYNCHRONOUS_IO_NONALERT needs the SYNCHRONIZE access added to the call, and
  // FILE_OPEN_REPARSE_POINT opens a link at the name as itself.
  const ULONG options = how.options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT;
  const NTSTATUS status = Nt().createFile(&handle, how.access | SYNCHRONIZE, &object, &io, nullptr,
                                          how.attributes, kShareAll, how.disposition, options, nullptr, 0);
  if (!NT_SUCCESS(status)) {
    error = Win32Error(status);
    return {};
  }
  error = ERROR_SUCCESS;
  return platform::UniqueHandle(handle);
}

std::optional<std::wstring> VolumePath(HANDLE handle) {
  // Starts with a fixed room for the name; on ERROR_MORE_DATA the buffer grows to the length the
  // partial answer reports, and one retry is made. The name is counted in bytes and not
  // terminated.
  std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 520);
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (GetFileInformationByHandleEx(handle, FileNameInfo, info, static_cast<DWORD>(buffer.size()))) {
      return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
    }
    if (GetLastError() != ERROR_MORE_DATA) return std::nullopt;
    buffer.resize(sizeof(FILE_NAME_INFO) + info->FileNameLength);
  }
  return std::nullopt;
}

DWORD AttributesOf(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ? tag.FileAttributes
                                                                                       : INVALID_FILE_ATTRIBUTES;
}

bool RenameEntry(HANDLE entry, HANDLE folder, std::wstring_view name, Replacing replacing, DWORD& error) {
  // The Win32 FileRenameInfo call turns the name into a full path first
  // (Wine's, at least), which a folder handle then contradicts.
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  rename->ReplaceIfExists = replacing == Replacing::kYes;
  // RootDirectory makes the new name relative to `folder`, so the rename needs no full path.
  rename->RootDirectory = folder;
  rename->FileNameLength = static_cast<ULONG>(nameBytes);
  std::memcpy(rename->FileName, name.data(), nameBytes);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = Nt().setInformationFile(entry, &io, rename, static_cast<ULONG>(buffer.size()),
                                               FileRenameInformation);
  error = NT_SUCCESS(status) ? ERROR_SUCCESS : Win32Error(status);
  return NT_SUCCESS(status);
}

std::optional<DWORD> ClearReadOnly(HANDLE entry) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof basic) ||
      !(basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
    return std::nullopt;
  }
  // An attribute value of 0 leaves the attributes unchanged, so a file whose only attribute was
  // read-only is given FILE_ATTRIBUTE_NORMAL instead.
  const DWORD writable = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
  if (!SetAttributes(entry, writable == 0 ? FILE_ATTRIBUTE_NORMAL : writable)) return std::nullopt;
  // The old attributes are returned so that a caller can put them back, as DeleteEntry does.
  return basic.FileAttributes;
}

bool SetAttributes(HANDLE entry, DWORD attributes) {
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic) != 0;
}

bool DeleteEntry(HANDLE entry, DWORD& error) {
  FILE_DISPOSITION_INFO dispose{TRUE};
  if (SetFileInformationByHandle(entry, FileDispositionInfo, &dispose, sizeof dispose)) return true;
  error = GetLastError();
  // Only a denial can come from the read-only attribute; any other error, or an entry that was not
  // read-only, keeps the first error.
  if (error != ERROR_ACCESS_DENIED) return false;
  const std::optional<DWORD> readOnly = ClearReadOnly(entry);
  if (!readOnly) return false;
  if (SetFileInformationByHandle(entry, FileDispositionInfo, &dispose, sizeof dispose)) return true;
  error = GetLastError();
  // The retry failed too: the read-only attribute goes back on and the second error is reported.
  SetAttributes(entry, *readOnly);
  return false;
}

bool ListFolder(HANDLE folder, std::vector<ListedEntry>& entries) {
  std::vector<unsigned char> buffer(kListingBytes);
  // The first call starts the listing from its beginning and later ones continue it; the loop ends
  // only at a failing call, where ERROR_NO_MORE_FILES means the listing is complete and any other
  // error leaves `entries` partly filled.
  for (FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;; kind = FileFullDirectoryInfo) {
    if (!GetFileInformationByHandleEx(folder, kind, buffer.data(), static_cast<DWORD>(buffer.size()))) {
      return GetLastError() == ERROR_NO_MORE_FILES;
    }
    for (std::size_t at = 0;;) {
      const auto* found = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer.data() + at);
      const std::wstring_view name(found->FileName, found->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") entries.push_back(ListedEntry{std::wstring(name), found->FileAttributes});
      // Records in one buffer are chained by NextEntryOffset, a zero marking the last.
      if (found->NextEntryOffset == 0) break;
      at += found->NextEntryOffset;
    }
  }
}

// A denial counts as busy here, alongside sharing and lock violations.
bool IsBusyError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

}  // namespace unpack
