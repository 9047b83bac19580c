/*
 * Writes and parses the set-aside list. AsideLine emits a path's text and a line feed.
 * ParseAsideList splits the text on line feeds and sorts each non-empty line into files or
 * refused. A line counts only when it ends with the aside suffix and the text before the suffix
 * parses as a relative path. The suffix is then put back on the last component.
 */
#include "unpack/aside_list.h"

#include <algorithm>

#include "unpack/apply_names.h"
#include "unpack/path_text.h"

namespace unpack {

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
}

std::optional<RelativePath> ParseAsideLine(std::string_view line, std::string_view oldRoot) {
  const std::string suffix = EncodeUtf8(kAsideSuffix);
  // The line must be longer than the suffix, so a line holding only the suffix is refused.
  if (line.size() <= suffix.size() || line.substr(line.size() - suffix.size()) != suffix) return std::nullopt;
  std::string named(line.substr(0, line.size() - suffix.size()));
  // Only a line that starts with the old root (ASCII case ignored) loses that prefix and has its
  // backslashes turned into forward slashes before parsing.
  if (!oldRoot.empty() && StartsWithIgnoringCase(named, oldRoot)) {
    named.erase(0, oldRoot.size());
    std::replace(named.begin(), named.end(), '\\', '/');
  }
  auto path = ParsePathText(named);
  if (path) path->back() += kAsideSuffix;
  return path;
}

}  // namespace

std::string AsideLine(const RelativePath& aside) { return PathText(aside) + '\n'; }

AsideList ParseAsideList(std::string_view text, std::string_view oldRoot) {
  AsideList list;
  while (!text.empty()) {
    // A last line without a line feed still counts: find gives npos, and min turns it into the
    // text's size.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty()) continue;
    if (auto path = ParseAsideLine(line, oldRoot)) {
      list.files.push_back(std::move(*path));
    } else {
      list.refused.emplace_back(line);
    }
  }
  return list;
}

}  // namespace unpack
