#pragma once
// Where a module of the running program lies on disk. Win32 only: the
// portable engine asks platform::ExecutableFolder instead.

#include <windows.h>

#include <string>

namespace platform {

// The full path of `module` (null: the program's executable), however long;
// empty when the system cannot give it.
std::wstring ModuleFilePath(HMODULE module = nullptr);

}  // namespace platform
