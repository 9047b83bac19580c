// Feeds arbitrary text to the journal and set-aside list readers: every path
// they let through stays below the root and names no file of the apply's
// own, and every line they refuse is a line of the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "unpack/apply_journal.h"
#include "unpack/apply_names.h"
#include "unpack/aside_list.h"
#include "unpack/path_text.h"

namespace {

// The earlier builds' form of the set-aside list began each line with this.
constexpr std::string_view kOldRoot = "C:\\Program Files\\Tavren\\";

// Names as Windows keeps them: no separator, drive or stream colon, and no
// dot or blank at the end, which Windows would drop.
void RequireBelowRoot(const unpack::RelativePath& path) {
  if (path.empty()) std::abort();
  for (const auto& name : path) {
    if (name.empty() || name.back() == u'.' || name.back() == u' ' ||
        name.find_first_of(u"\\/:") != unpack::WideName::npos) {
      std::abort();
    }
  }
}

void RequireLineOf(std::string_view text, const std::string& line) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (text.substr(0, end) == line) return;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  std::abort();
}

void CheckJournal(std::string_view text) {
  const auto journal = unpack::ParseJournal(text);
  if (!journal) return;
  for (const auto& path : journal->folders) RequireBelowRoot(path);
  for (const auto& path : journal->files) RequireBelowRoot(path);
  for (const auto& line : journal->refused) RequireLineOf(text, line);
  // What it read, written again, reads back the same.
  const auto again = unpack::ParseJournal(unpack::FormatJournal(*journal));
  if (!again || again->folders != journal->folders || again->files != journal->files || !again->refused.empty()) {
    std::abort();
  }
}

void CheckAsideList(std::string_view text) {
  const unpack::AsideList list = unpack::ParseAsideList(text, kOldRoot);
  const unpack::WideName suffix = unpack::kAsideSuffix;
  for (const auto& path : list.files) {
    RequireBelowRoot(path);
    const unpack::WideName& last = path.back();
    if (last.size() <= suffix.size() || last.compare(last.size() - suffix.size(), suffix.size(), suffix) != 0) {
      std::abort();
    }
  }
  for (const auto& line : list.refused) RequireLineOf(text, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckJournal(text);
  CheckAsideList(text);
  return 0;
}
