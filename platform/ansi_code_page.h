#pragma once
// Text in the system's ANSI code page, decoded to UTF-16 code units.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Appends the decoded text to out. Windows uses its ANSI code page; POSIX
// systems have none and read the bytes as Latin-1.
void AppendAnsiAsUtf16(const char* bytes, std::size_t length, std::vector<wchar_t>& out);

inline std::wstring AnsiToUtf16(const std::string& text) {
  std::vector<wchar_t> wide;
  AppendAnsiAsUtf16(text.data(), text.size(), wide);
  return std::wstring(wide.begin(), wide.end());
}

}  // namespace platform
