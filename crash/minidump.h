#pragma once
// Writing a minidump of this process with dbghelp.dll, loaded when needed.

#include <windows.h>

#include <string>

namespace crash {

// Writes a dump of this process, with `exception` as its exception stream,
// to a new file at `path`. On a helper thread, as the crashing one may have
// little stack left; gives up after a bound. A dump that fails is removed.
bool WriteMinidump(const std::wstring& path, EXCEPTION_POINTERS* exception);

}  // namespace crash
