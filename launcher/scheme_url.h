#pragma once
// The "tavren://" URL on the launcher's command line.

#include <optional>
#include <string>
#include <string_view>

namespace launcher {

inline constexpr std::wstring_view kSchemePrefix = L"tavren://";

// Everything after the first "tavren://" of the command-line tail, in any
// letter case as the system matches schemes, unchanged (a closing quote
// included); nothing without the prefix.
std::optional<std::wstring> SchemeRemainder(std::wstring_view commandLine);

// What the client is started with: the scheme remainder, or else the whole tail.
std::wstring ClientParameters(std::wstring_view commandLine);

// Whether a remainder reaches the client as the one argument it is meant to
// be: no blank, no control character, and no double quote but as its last
// character (the registered command's closing quote). Anything else could
// split into arguments of the URL's choosing.
bool IsOneArgument(std::wstring_view remainder);

}  // namespace launcher
