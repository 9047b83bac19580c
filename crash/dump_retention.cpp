#include "crash/dump_retention.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace crash {

namespace {

struct Dump {
  std::uint64_t lastWrite;
  std::wstring name;
};

std::vector<Dump> DumpsIn(const std::wstring& folder, const std::wstring& prefix) {
  std::vector<Dump> dumps;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + prefix + L"-*.dmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return dumps;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::uint64_t lastWrite =
        (static_cast<std::uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    dumps.push_back({lastWrite, found.cFileName});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return dumps;
}

}  // namespace

void KeepNewestDumps(const std::wstring& folder, const std::wstring& prefix, std::size_t keep) {
  std::vector<Dump> dumps = DumpsIn(folder, prefix);
  if (dumps.size() <= keep) return;
  // Newest first; names carry the time too, for dumps of the same instant.
  std::sort(dumps.begin(), dumps.end(), [](const Dump& a, const Dump& b) {
    return a.lastWrite != b.lastWrite ? a.lastWrite > b.lastWrite : a.name > b.name;
  });
  for (std::size_t i = keep; i < dumps.size(); ++i) DeleteFileW((folder + dumps[i].name).c_str());
}

}  // namespace crash
