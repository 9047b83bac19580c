/*
 * Adapts the platform UTF-8 and UTF-16 converters to raw byte buffers and wide strings; malformed
 * input becomes U+FFFD.
 */
#include "skin/markup/utf16_text.h"

#include <string_view>

#include "platform/utf8_text.h"

void AppendUtf8AsUtf16(const unsigned char* bytes, std::size_t length, std::vector<wchar_t>& out) {
  platform::AppendUtf8AsUtf16(std::string_view(reinterpret_cast<const char*>(bytes), length), out);
}

std::string Utf16ToUtf8(const std::wstring& text) { return platform::Utf16ToUtf8(std::wstring_view(text)); }
