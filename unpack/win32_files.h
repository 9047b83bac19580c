#pragma once
// Small Win32 file helpers of the apply.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace unpack {

// UTF-16 text as the Win32 functions take it (wchar_t is 16 bits there).
std::wstring AsWide(std::u16string_view text);
std::u16string AsUtf16(std::wstring_view text);

bool PathExists(const std::wstring& path);
// Creates a folder and the folders above it that are missing; true when the
// folder exists afterwards.
bool CreateFolderPath(const std::wstring& folder);
// Deletes a file, read-only or not; true when it is gone.
bool DeleteAnyFile(const std::wstring& path);
// Removes a folder and everything in it; links in it are removed, not followed.
void RemoveFolderTree(const std::wstring& folder);
std::optional<std::string> ReadWholeFile(const std::wstring& path);
// Writes `text` under a temporary name, flushes it and renames it over `path`.
bool ReplaceFileDurably(const std::wstring& path, const std::string& text);
// Adds `text` at the end of `path` (created when missing) and flushes it.
bool AppendDurably(const std::wstring& path, const std::string& text);

}  // namespace unpack
