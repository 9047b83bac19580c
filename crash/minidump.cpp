/*
 * Writes a minidump of this process from a helper thread. WriteMinidump fills the file-scope
 * request, starts WriteRequestedDump and waits up to kDumpWaitMs for it. The helper loads
 * MiniDumpWriteDump from the system folder, creates the file, writes it and deletes it when the
 * write fails. If no thread can be started, the crashing thread does the work itself.
 */
#include "crash/minidump.h"

#include <dbghelp.h>

#include "platform/unique_handle.h"

namespace crash {

namespace {

constexpr DWORD kDumpWaitMs = 30000;

using MiniDumpWriteDumpFunction = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                                PMINIDUMP_EXCEPTION_INFORMATION,
                                                PMINIDUMP_USER_STREAM_INFORMATION,
                                                PMINIDUMP_CALLBACK_INFORMATION);

// What the helper thread works on. Static: if the wait gives up, the thread
// may still be using it after the crashing thread has moved on.
struct DumpRequest {
  std::wstring path;
  MINIDUMP_EXCEPTION_INFORMATION exception{};
  bool written = false;
} request;

// From the system folder only, never from beside the program.
MiniDumpWriteDumpFunction LoadMiniDumpWriteDump() {
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  // Zero means failure. A length at or above MAX_PATH is the size that would be needed, so the
  // buffer then holds no whole path.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const HMODULE dbghelp = LoadLibraryW((std::wstring(system) + L"\\dbghelp.dll").c_str());
  if (dbghelp == nullptr) return nullptr;
  return reinterpret_cast<MiniDumpWriteDumpFunction>(
      reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
}

DWORD WINAPI WriteRequestedDump(void*) {
  const MiniDumpWriteDumpFunction writeDump = LoadMiniDumpWriteDump();
  if (writeDump == nullptr) return 0;
  platform::UniqueHandle file(
      CreateFileW(request.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 0;
  request.written = writeDump(GetCurrentProcess(), GetCurrentProcessId(), file.get(), MiniDumpNormal,
                              &request.exception, nullptr, nullptr) != FALSE;
  // Closed first, because the file was opened with no sharing, so deleting it while the handle is
  // open would fail.
  file.reset();
  if (!request.written) DeleteFileW(request.path.c_str());
  return 0;
}

}  // namespace

bool WriteMinidump(const std::wstring& path, EXCEPTION_POINTERS* exception) {
  request.path = path;
  request.exception.ThreadId = GetCurrentThreadId();
  request.exception.ExceptionPointers = exception;
  request.exception.ClientPointers = FALSE;
  request.written = false;
  platform::UniqueHandle helper(CreateThread(nullptr, 0, WriteRequestedDump, nullptr, 0, nullptr));
  if (!helper) {
    WriteRequestedDump(nullptr);
    return request.written;
  }
  // A timeout returns false even if the helper finishes writing afterwards.
  return WaitForSingleObject(helper.get(), kDumpWaitMs) == WAIT_OBJECT_0 && request.written;
}

}  // namespace crash
