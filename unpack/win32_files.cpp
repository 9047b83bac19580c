/*
 * Helpers for the apply's own small files, opened by name inside an already open folder. A
 * replacement is written under a temporary sibling name, flushed, then renamed over the target; an
 * append is flushed after writing. Reads stop at a caller's byte limit.
 */
#include "unpack/win32_files.h"

#include <vector>

#include "unpack/apply_names.h"

namespace unpack {

namespace {

bool WriteAll(HANDLE file, const std::string& text) {
  DWORD written = 0;
  // A write that stores fewer bytes than asked counts as a failure.
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

}  // namespace

std::wstring AsWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::u16string AsUtf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

bool CreateFolderPath(const std::wstring& folder) {
  // Level by level from the top; a level that exists or cannot be made (a
  // drive, a share) is passed over: only the whole path decides.
  for (auto at = folder.find_first_of(L"\\/"); at != std::wstring::npos; at = folder.find_first_of(L"\\/", at + 1))
    if (at > 0) CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // A file already standing at that path yields false, not true.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadSmallFile(const OpenFolder& folder, std::wstring_view name, std::size_t most) {
  DWORD error = ERROR_SUCCESS;
  platform::UniqueHandle file = folder.Open(name, EntryOpening{GENERIC_READ, FILE_NON_DIRECTORY_FILE}, error);
  if (!file) return std::nullopt;
  std::string text;
  std::vector<char> buffer(16384);
  DWORD read = 0;
  // Stops at the limit, at end of file (zero bytes read) or at a failed read, returning what was
  // read so far in each case.
  while (text.size() < most && ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
         read > 0) {
    // Trims the last chunk: with a limit of 20000, the second read adds at most 3616 bytes.
    text.append(buffer.data(), std::min<std::size_t>(read, most - text.size()));
  }
  return text;
}

bool ReplaceFileDurably(const OpenFolder& folder, std::wstring_view name, const std::string& text) {
  const std::wstring temporary = std::wstring(name) + AsWide(kStagingSuffix);
  // Clears a temporary left by an earlier attempt, since FILE_CREATE refuses an existing name.
  folder.Remove(temporary);
  DWORD error = ERROR_SUCCESS;
  platform::UniqueHandle file =
      folder.Open(temporary, EntryOpening{GENERIC_WRITE | DELETE, FILE_NON_DIRECTORY_FILE, FILE_CREATE}, error);
  if (!file) return false;
  if (WriteAll(file.get(), text) && FlushFileBuffers(file.get()) &&
      RenameEntry(file.get(), folder.handle(), name, Replacing::kYes, error)) {
    return true;
  }
  // On any failure the temporary is deleted through its own handle, leaving the target untouched.
  DeleteEntry(file.get(), error);
  return false;
}

bool AppendDurably(const OpenFolder& folder, std::wstring_view name, const std::string& text) {
  DWORD error = ERROR_SUCCESS;
  platform::UniqueHandle file =
      folder.Open(name, EntryOpening{FILE_APPEND_DATA, FILE_NON_DIRECTORY_FILE, FILE_OPEN_IF}, error);
  return file && WriteAll(file.get(), text) && FlushFileBuffers(file.get());
}

}  // namespace unpack
