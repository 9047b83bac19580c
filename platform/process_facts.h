#pragma once
// Facts about the running program; one body for Win32, one for POSIX.

#include <cstdint>
#include <filesystem>

namespace platform {

// Folder of the running executable (wide on Windows, so that any name
// survives); empty when it cannot be found.
std::filesystem::path ExecutableFolder();

std::uint32_t CurrentProcessId();

}  // namespace platform
