#include "launcher/scheme_url.h"

namespace launcher {

std::optional<std::wstring> SchemeRemainder(std::wstring_view commandLine) {
  const std::size_t at = commandLine.find(kSchemePrefix);
  if (at == std::wstring_view::npos) return std::nullopt;
  return std::wstring(commandLine.substr(at + kSchemePrefix.size()));
}

std::wstring ClientParameters(std::wstring_view commandLine) {
  auto remainder = SchemeRemainder(commandLine);
  return remainder ? std::move(*remainder) : std::wstring(commandLine);
}

bool IsOneArgument(std::wstring_view remainder) {
  for (std::size_t i = 0; i < remainder.size(); ++i) {
    const wchar_t c = remainder[i];
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if (control || (c == L'"' && i + 1 != remainder.size())) return false;
  }
  return true;
}

}  // namespace launcher
