#pragma once
// Names of the files an apply keeps for itself beside the installation's
// files; no entry of a package may carry their suffixes.

namespace unpack {

inline constexpr char16_t kStagingSuffix[] = u".~stage";   // a new file before it is renamed into place
inline constexpr char16_t kAsideSuffix[] = u".~aside";     // an old file in use, renamed out of the way
inline constexpr char16_t kJournalSuffix[] = u".~journal";  // the apply's own records

inline constexpr char16_t kJournalName[] = u"update.~journal";      // what an interrupted apply left to do
inline constexpr char16_t kAsideListName[] = u"setaside.~journal";  // set-aside files not removed yet

}  // namespace unpack
