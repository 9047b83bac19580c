#include "unpack/win32_files.h"

#include "platform/unique_handle.h"
#include "unpack/apply_names.h"

namespace unpack {

namespace {

bool WriteAll(HANDLE file, const std::string& text) {
  DWORD written = 0;
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

}  // namespace

std::wstring AsWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::u16string AsUtf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool CreateFolderPath(const std::wstring& folder) {
  // Level by level from the top; a level that exists or cannot be made (a
  // drive, a share) is passed over: only the whole path decides.
  for (auto at = folder.find_first_of(L"\\/"); at != std::wstring::npos; at = folder.find_first_of(L"\\/", at + 1))
    if (at > 0) CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteAnyFile(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
  SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  return DeleteFileW(path.c_str()) != 0;
}

void RemoveFolderTree(const std::wstring& folder) {
  const DWORD own = GetFileAttributesW(folder.c_str());
  if (own == INVALID_FILE_ATTRIBUTES || !(own & FILE_ATTRIBUTE_DIRECTORY)) return;
  if (own & FILE_ATTRIBUTE_REPARSE_POINT) {
    RemoveDirectoryW(folder.c_str());  // the link itself, never what it points at
    return;
  }
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      const DWORD attributes = found.dwFileAttributes;
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveFolderTree(path);
      } else {
        DeleteAnyFile(path);
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  platform::UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string text;
  char buffer[16384];
  DWORD read = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  return text;
}

bool ReplaceFileDurably(const std::wstring& path, const std::string& text) {
  const std::wstring temporary = path + AsWide(kStagingSuffix);
  DeleteAnyFile(temporary);
  {
    platform::UniqueHandle file(
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !WriteAll(file.get(), text) || !FlushFileBuffers(file.get())) {
      file.reset();
      DeleteAnyFile(temporary);
      return false;
    }
  }
  if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteAnyFile(temporary);
  return false;
}

bool AppendDurably(const std::wstring& path, const std::string& text) {
  platform::UniqueHandle file(
      CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && WriteAll(file.get(), text) && FlushFileBuffers(file.get());
}

}  // namespace unpack
