#include "starting_threads.h"

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>

namespace {

// Threads of this process that have started and not ended, the main thread
// aside. The loader calls every TLS callback of the program on a new thread
// once the thread is set up, before its start routine.
std::atomic<long> g_startedThreads{0};

void NTAPI CountThreads(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) {
    ++g_startedThreads;
  } else if (reason == DLL_THREAD_DETACH) {
    --g_startedThreads;
  }
}

long OtherThreadsOfThisProcess() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  const DWORD self = GetCurrentProcessId();
  long threads = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == self) ++threads;
  }
  CloseHandle(snapshot);
  return threads - 1;
}

}  // namespace

// The loader runs the callbacks listed between the runtime's .CRT$XLA and
// .CRT$XLZ markers.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK g_countThreadsCallback =
    CountThreads;

void WaitForStartingThreads() {
  constexpr int kPollMilliseconds = 5;
  constexpr int kBoundMilliseconds = 2000;
  for (int waited = 0; waited < kBoundMilliseconds && OtherThreadsOfThisProcess() > g_startedThreads;
       waited += kPollMilliseconds) {
    Sleep(kPollMilliseconds);
  }
}
