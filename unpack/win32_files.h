#pragma once
// Small Win32 file helpers of the apply: its text conversions, and its own
// small files (the journals), read and written in an open folder.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "unpack/open_folder_win32.h"

namespace unpack {

// UTF-16 text as the Win32 functions take it (wchar_t is 16 bits there).
std::wstring AsWide(std::u16string_view text);
std::u16string AsUtf16(std::wstring_view text);

// Creates a folder and the folders above it that are missing; true when the
// folder exists afterwards.
bool CreateFolderPath(const std::wstring& folder);

// The first `most` bytes of the file `name`; nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(const OpenFolder& folder, std::wstring_view name, std::size_t most);
// Writes `text` under a temporary name, flushes it and renames it over `name`.
bool ReplaceFileDurably(const OpenFolder& folder, std::wstring_view name, const std::string& text);
// Adds `text` at the end of `name` (created when missing) and flushes it.
bool AppendDurably(const OpenFolder& folder, std::wstring_view name, const std::string& text);

}  // namespace unpack
