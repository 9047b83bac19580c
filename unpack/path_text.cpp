/*
 * Turns a relative path into journal text and back, accepting text only when it round-trips
 * exactly.
 */
#include "unpack/path_text.h"

namespace unpack {

std::string PathText(const RelativePath& path) {
  std::string text;
  for (const WideName& name : path) {
    if (!text.empty()) text += '/';
    text += EncodeUtf8(name);
  }
  return text;
}

std::optional<RelativePath> ParsePathText(std::string_view text) {
  auto components = SafeComponents(DecodeUtf8(text));
  // Comparing the rebuilt text refuses any spelling the name rules would alter.
  if (!components || components->empty() || PathText(*components) != text) return std::nullopt;
  return components;
}

}  // namespace unpack
