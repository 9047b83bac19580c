/*
 * Converts wide text with two WideCharToMultiByte calls: the first measures the bytes, the second
 * fills a string of exactly that size.
 */
#include "platform/code_page_text.h"

#include <climits>

namespace platform {

std::string WideToCodePage(std::wstring_view text, UINT codePage, const char* substitute) {
  // The API counts units in int, so longer text yields empty.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int units = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(codePage, 0, text.data(), units, nullptr, 0, substitute, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), units, out.data(), bytes, substitute, nullptr);
  return out;
}

}  // namespace platform
