#pragma once
#include <string>

namespace qlog {

// The code page of launcher records: 936, simplified Chinese.
inline constexpr unsigned kWideLogTextCodePage = 936;

// Wide text as it goes into a launcher record: code page 936, '?' for
// characters that code page lacks.
std::string WideToLogText(const std::wstring& text);

}  // namespace qlog
