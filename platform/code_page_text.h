#pragma once
// Wide text in a Windows code page. Win32 only.

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

// `text` in `codePage`; empty when it cannot be converted. `substitute` stands
// for characters the code page lacks (null: the code page's own default; it
// must be null for UTF-8).
std::string WideToCodePage(std::wstring_view text, UINT codePage, const char* substitute = nullptr);

}  // namespace platform
