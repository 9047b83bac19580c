/*
 * Makes and removes symbolic links for the tests, choosing at run time between two paths. On
 * Windows, CreateSymbolicLinkW and MoveFileW act directly. Under Wine, which is detected by the
 * wine_get_unix_file_name export, each path is converted to its Unix form and /bin/ln, /bin/mv or
 * /bin/rm is started. The file system is then polled until the change shows. Every link made is
 * recorded so the destructor removes exactly those.
 */
#include "link_maker.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace unpack_test {

namespace {

namespace fs = std::filesystem;

using UnixFileName = char*(CDECL*)(const wchar_t*);

// Wine's own export; null on Windows.
UnixFileName WineUnixFileName() {
  // GetProcAddress gives null where the export is missing, which is how Windows is told apart from
  // Wine.
  return reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

// The Unix path of a Windows path (Wine gives it on the process heap).
std::wstring UnixPath(UnixFileName unixFileName, const fs::path& path) {
  // An empty result tells callers the conversion failed.
  char* name = unixFileName(fs::absolute(path).c_str());
  if (name == nullptr) return {};
  const std::wstring text = fs::path(std::string(name)).wstring();
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

// Under Wine, Unix programs start like Windows ones, with their arguments
// split at blanks (the test folders have none), but cannot be waited for:
// the caller waits for what the program does.
bool StartUnix(const wchar_t* program, std::wstring arguments) {
  std::wstring command = std::wstring(program) + L" " + arguments;
  // The Unix program path gets a Z: prefix so CreateProcessW can resolve it as a Windows path.
  const std::wstring path = std::wstring(L"Z:") + program;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, so it gets the string's mutable buffer. Both
  // handles are closed at once because the program is never waited for.
  if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
  return true;
}

bool Exists(const fs::path& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WaitUntil(bool wanted, const fs::path& path) {
  // Polls every 5 ms for up to 10000 ms of sleeps, then checks once more, so the result is the
  // final state even when the loop ran out.
  for (int waited = 0; waited < 10000 && Exists(path) != wanted; waited += 5) Sleep(5);
  return Exists(path) == wanted;
}

}  // namespace

bool TestLinks::Make(const fs::path& link, const fs::path& target) {
  bool made = false;
  // Under Wine, ln -s gets the Unix target first and the link second, and success also needs the
  // link to appear within the wait.
  if (const UnixFileName unixFileName = WineUnixFileName()) {
    const std::wstring from = UnixPath(unixFileName, target);
    const std::wstring to = UnixPath(unixFileName, link);
    made = !from.empty() && !to.empty() && StartUnix(L"/bin/ln", L"-s " + from + L" " + to) && WaitUntil(true, link);
  } else {
    // Directory targets need the directory flag. The unprivileged flag lets Developer Mode
    // machines make links without elevation.
    const DWORD flags = (fs::is_directory(target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    made = CreateSymbolicLinkW(link.c_str(), fs::absolute(target).c_str(), flags) != 0;
  }
  // Stored absolute so removal does not depend on the working folder later.
  if (made) links_.push_back(fs::absolute(link));
  return made;
}

bool TestLinks::SwapForLink(const fs::path& folder, const fs::path& movedTo, const fs::path& target) {
  bool moved = false;
  if (const UnixFileName unixFileName = WineUnixFileName()) {
    moved = StartUnix(L"/bin/mv", UnixPath(unixFileName, folder) + L" " + UnixPath(unixFileName, movedTo)) &&
            WaitUntil(true, movedTo);
  } else {
    moved = MoveFileW(folder.c_str(), movedTo.c_str()) != 0;
  }
  // The link is made only once the move has been seen, so it does not collide with the folder
  // still in place.
  return moved && Make(folder, target);
}

// Only the links themselves are deleted, since rm -f and fs::remove act on a link and not its
// target; errors are ignored.
TestLinks::~TestLinks() {
  const UnixFileName unixFileName = WineUnixFileName();
  for (const fs::path& link : links_) {
    if (unixFileName) {
      if (StartUnix(L"/bin/rm", L"-f " + UnixPath(unixFileName, link))) WaitUntil(false, link);
    } else {
      std::error_code ignored;
      fs::remove(link, ignored);
    }
  }
}

}  // namespace unpack_test
