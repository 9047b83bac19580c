/*
 * Lists the dump files of one prefix in a folder and deletes the oldest until a given count is
 * left. DumpsIn gathers each match's 64-bit last-write time and bare file name. KeepNewestDumps
 * then picks the oldest, with the name breaking ties, and deletes it, again and again. `folder`
 * must already end in its separator, since names are appended to it directly.
 */
#include "crash/dump_retention.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/unique_handle.h"

namespace crash {

namespace {

struct CloseSearch {
  void operator()(HANDLE search) const { FindClose(search); }
};

struct Dump {
  std::uint64_t lastWrite;
  std::wstring name;
};

std::vector<Dump> DumpsIn(const std::wstring& folder, const std::wstring& prefix) {
  std::vector<Dump> dumps;
  WIN32_FIND_DATAW found{};
  const platform::UniqueResource<HANDLE, CloseSearch> search(
      FindFirstFileW((folder + prefix + L"-*.dmp").c_str(), &found));
  if (!search) return dumps;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // Joins the two halves of the FILETIME into one 100-nanosecond count, so two times compare as
    // plain integers.
    const std::uint64_t lastWrite =
        (static_cast<std::uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    dumps.push_back({lastWrite, found.cFileName});
  } while (FindNextFileW(search.get(), &found));
  return dumps;
}

}  // namespace

void KeepNewestDumps(const std::wstring& folder, const std::wstring& prefix, std::size_t keep) {
  std::vector<Dump> dumps = DumpsIn(folder, prefix);
  // Oldest first; names carry the time too, for dumps of the same instant.
  // A few dumps: no sort needed.
  const auto older = [](const Dump& a, const Dump& b) {
    return a.lastWrite != b.lastWrite ? a.lastWrite < b.lastWrite : a.name < b.name;
  };
  // Each pass removes one entry: with five dumps and keep 3, two passes delete the two oldest. An
  // entry whose DeleteFileW fails is still erased, so the loop always ends.
  while (dumps.size() > keep) {
    const auto oldest = std::min_element(dumps.begin(), dumps.end(), older);
    DeleteFileW((folder + oldest->name).c_str());
    dumps.erase(oldest);
  }
}

}  // namespace crash
