/*
 * Implements ClockGoingBack by rewriting this executable's import slots for the two system-time
 * functions and for GetProcAddress, once, before main runs. The fakes call the real functions and
 * then, while an instance lives, subtract one more hour at every read. The atomic flag and read
 * counter are the only state shared by the constructor, the destructor and any thread that reads
 * the clock. Lookups of the clock functions by name through GetProcAddress also get the fakes.
 */
#include "clock_going_back_win32.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

using SystemTimeFunction = void(WINAPI*)(FILETIME*);
using ProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);

// Atomics because the faked clock is read on any thread while the test thread flips the flag.
std::atomic<bool> goingBack{false};
std::atomic<std::int64_t> readsWhileGoingBack{0};
SystemTimeFunction realSystemTime = nullptr;
SystemTimeFunction realPreciseSystemTime = nullptr;
ProcAddressFunction realGetProcAddress = nullptr;

// Function pointers of other types pass through a plain pointer.
template <class To, class From>
To FunctionCast(From function) {
  return reinterpret_cast<To>(reinterpret_cast<void*>(function));
}

constexpr std::int64_t kHourIn100ns = 36000000000LL;

void GoBack(FILETIME* time) {
  if (!goingBack) return;
  ULARGE_INTEGER value;
  value.LowPart = time->dwLowDateTime;
  value.HighPart = time->dwHighDateTime;
  // The nth read while going back subtracts n hours: the first read is one hour behind, the third
  // three hours, so each read is earlier than the last.
  value.QuadPart -= static_cast<std::uint64_t>(++readsWhileGoingBack * kHourIn100ns);
  time->dwLowDateTime = value.LowPart;
  time->dwHighDateTime = value.HighPart;
}

void WINAPI FakeSystemTime(FILETIME* time) {
  realSystemTime(time);
  GoBack(time);
}

void WINAPI FakePreciseSystemTime(FILETIME* time) {
  realPreciseSystemTime(time);
  GoBack(time);
}

// The C runtime's threads library looks the precise clock up at run time.
FARPROC WINAPI FakeGetProcAddress(HMODULE module, LPCSTR name) {
  // A pointer whose high word is zero carries an ordinal, not a string, so strcmp must not read
  // it.
  if (HIWORD(name) != 0) {
    if (std::strcmp(name, "GetSystemTimePreciseAsFileTime") == 0) return FunctionCast<FARPROC>(FakePreciseSystemTime);
    if (std::strcmp(name, "GetSystemTimeAsFileTime") == 0) return FunctionCast<FARPROC>(FakeSystemTime);
  }
  return realGetProcAddress(module, name);
}

void* ReplacementFor(const char* name) {
  if (std::strcmp(name, "GetSystemTimeAsFileTime") == 0) return reinterpret_cast<void*>(FakeSystemTime);
  if (std::strcmp(name, "GetSystemTimePreciseAsFileTime") == 0) return reinterpret_cast<void*>(FakePreciseSystemTime);
  if (std::strcmp(name, "GetProcAddress") == 0) return reinterpret_cast<void*>(FakeGetProcAddress);
  return nullptr;
}

// Points the program's import slots of the clock functions at the fakes.
void RedirectImports() {
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  realSystemTime = FunctionCast<SystemTimeFunction>(::GetProcAddress(kernel, "GetSystemTimeAsFileTime"));
  realPreciseSystemTime = FunctionCast<SystemTimeFunction>(::GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime"));
  // Where the precise function is missing, its fake falls back to the plain clock.
  if (!realPreciseSystemTime) realPreciseSystemTime = realSystemTime;
  realGetProcAddress = FunctionCast<ProcAddressFunction>(::GetProcAddress(kernel, "GetProcAddress"));

  // The null module handle is the executable itself, so only calls made from its own import table
  // are redirected.
  auto* const base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name;
       ++library) {
    // OriginalFirstThunk lists the imported names and FirstThunk holds the matching addresses,
    // entry for entry, so the two advance together.
    auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; name->u1.AddressOfData; ++name, ++slot) {
      // Imports by ordinal carry no name to match.
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
      void* const fake = ReplacementFor(reinterpret_cast<const char*>(byName->Name));
      if (!fake) continue;
      DWORD protection;
      ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(fake);
      ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
    }
  }
}

// Before main: the threads library looks its clock up on first use.
const bool redirected = (RedirectImports(), true);

}  // namespace

ClockGoingBack::ClockGoingBack() {
  (void)redirected;
  // Each instance starts again one hour back rather than where an earlier instance left off.
  readsWhileGoingBack = 0;
  goingBack = true;
}

ClockGoingBack::~ClockGoingBack() { goingBack = false; }
