/*
 * Scans the command-line tail for the scheme prefix at every position, matching ASCII letters in
 * any case, and returns what follows the first match. ClientParameters falls back to the whole
 * tail, and IsOneArgument vets a remainder character by character.
 */
#include "launcher/scheme_url.h"

namespace launcher {

namespace {

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool StartsWithPrefix(std::wstring_view text) {
  if (text.size() < kSchemePrefix.size()) return false;
  for (std::size_t i = 0; i < kSchemePrefix.size(); ++i) {
    if (AsciiLower(text[i]) != kSchemePrefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::wstring> SchemeRemainder(std::wstring_view commandLine) {
  for (std::size_t at = 0; at < commandLine.size(); ++at) {
    if (StartsWithPrefix(commandLine.substr(at))) return std::wstring(commandLine.substr(at + kSchemePrefix.size()));
  }
  return std::nullopt;
}

std::wstring ClientParameters(std::wstring_view commandLine) {
  auto remainder = SchemeRemainder(commandLine);
  return remainder ? std::move(*remainder) : std::wstring(commandLine);
}

bool IsOneArgument(std::wstring_view remainder) {
  for (std::size_t i = 0; i < remainder.size(); ++i) {
    const wchar_t c = remainder[i];
    // DEL and the C1 range 0x80 to 0x9F are refused like the C0 controls below 0x20.
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if (control || c == L' ' || (c == L'"' && i + 1 != remainder.size())) return false;
  }
  return true;
}

}  // namespace launcher
