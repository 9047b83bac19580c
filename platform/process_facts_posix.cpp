/*
 * Reads process facts on POSIX: the executable folder from the /proc/self/exe link, the id from
 * getpid.
 */
#include "platform/process_facts.h"

#include <unistd.h>

namespace platform {

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // Any error reading the link gives an empty path.
  return error ? std::filesystem::path() : program.parent_path();
}

std::uint32_t CurrentProcessId() { return static_cast<std::uint32_t>(getpid()); }

}  // namespace platform
