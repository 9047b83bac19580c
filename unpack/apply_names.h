#pragma once
// Suffixes of the files an apply keeps for itself beside the installation's
// files; no entry of a package may carry them.

namespace unpack {

inline constexpr char16_t kStagingSuffix[] = u".~stage";   // a new file before it is renamed into place
inline constexpr char16_t kAsideSuffix[] = u".~aside";     // an old file in use, renamed out of the way
inline constexpr char16_t kJournalSuffix[] = u".~journal";  // the apply's own records

}  // namespace unpack
