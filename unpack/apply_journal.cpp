/*
 * Writes and reads the apply journal as line text: a header, the state, one "d " line per new
 * folder and one "f " line per file, then an "end" line with both counts. Parsing rejects the
 * whole text unless every line ends in a line feed, the header and the state match, and the end
 * counts equal the d and f lines seen. A line whose path the name rules refuse is kept in refused
 * and does not fail the parse.
 */
#include "unpack/apply_journal.h"

#include <charconv>

#include "unpack/path_text.h"

namespace unpack {

namespace {

constexpr std::string_view kHeader = "tavren apply journal 1";
constexpr std::string_view kStaging = "staging";
constexpr std::string_view kCommitting = "committing";

bool ParseCount(std::string_view text, std::size_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no sign or leading space, and the ptr check rejects trailing text, so "3x"
  // fails.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::string FormatJournal(const Journal& journal) {
  std::string text(kHeader);
  text += '\n';
  text += journal.state == JournalState::kStaging ? kStaging : kCommitting;
  text += '\n';
  for (const RelativePath& folder : journal.folders) text += "d " + PathText(folder) + '\n';
  for (const RelativePath& file : journal.files) text += "f " + PathText(file) + '\n';
  // The counts let a reader tell a whole journal from one that was cut off part way.
  text += "end " + std::to_string(journal.folders.size()) + ' ' + std::to_string(journal.files.size()) + '\n';
  return text;
}

std::optional<Journal> ParseJournal(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Text cut in the middle of a line fails here; empty text gives no lines and then fails the
    // size check.
    if (end == std::string_view::npos) return std::nullopt;  // every line ends, the last one too
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // The minimum is the header, the state and the end line, which is also what a journal with no
  // folders and no files looks like.
  if (lines.size() < 3 || lines[0] != kHeader) return std::nullopt;
  Journal journal;
  if (lines[1] == kStaging) {
    journal.state = JournalState::kStaging;
  } else if (lines[1] == kCommitting) {
    journal.state = JournalState::kCommitting;
  } else {
    return std::nullopt;
  }
  std::size_t folderLines = 0;  // refused ones too
  std::size_t fileLines = 0;
  // The loop stops before the last line, which must be the end line.
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.size() < 2 || line[1] != ' ' || (line[0] != 'd' && line[0] != 'f')) return std::nullopt;
    const bool folder = line[0] == 'd';
    // Refused lines are counted too, so a journal that holds them still matches its end line.
    ++(folder ? folderLines : fileLines);
    auto path = ParsePathText(line.substr(2));
    if (!path) {
      journal.refused.emplace_back(line);
      continue;
    }
    (folder ? journal.folders : journal.files).push_back(std::move(*path));
  }
  const std::string_view last = lines.back();
  // The search starts at 4 to skip "end "; for "end 2 5" the blank is at 5, which gives the counts
  // "2" and "5".
  const std::size_t blank = last.find(' ', 4);
  std::size_t folders = 0;
  std::size_t files = 0;
  if (last.substr(0, 4) != "end " || blank == std::string_view::npos ||
      !ParseCount(last.substr(4, blank - 4), folders) || !ParseCount(last.substr(blank + 1), files) ||
      folders != folderLines || files != fileLines) {
    return std::nullopt;
  }
  return journal;
}

}  // namespace unpack
