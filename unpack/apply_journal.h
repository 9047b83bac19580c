#pragma once
// The apply's journal: what an interrupted apply leaves for the next start to
// clear (staging) or finish (committing).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unpack/apply_disk.h"

namespace unpack {

enum class JournalState {
  kStaging,     // staged files may exist; nothing under a final name has changed
  kCommitting,  // every file is staged and durable; the renames are to be done
};

// Every path is staged under WithSuffix(path, kStagingSuffix).
struct Journal {
  JournalState state = JournalState::kStaging;
  std::vector<RelativePath> folders;  // new folders, each staged whole with what the package puts in it
  std::vector<RelativePath> files;    // files of folders that exist
  std::vector<std::string> refused;   // read only: lines whose names the name rules refuse
};

std::string FormatJournal(const Journal& journal);
// The journal is untrusted input: anyone who can write the folder can write
// it. Nothing for text that is not a whole journal; a line naming a path the
// name rules refuse (one that could leave the root, among others) is kept
// apart in `refused`, and the others are read.
std::optional<Journal> ParseJournal(std::string_view text);

}  // namespace unpack
