/*
 * Finds processes by executable name and ends the client's. CloseClientAndWait has
 * KillClientProcesses end the first process found under each of the two client names, then polls
 * with FindProcess_ByName until no client process is listed or the time limit passes.
 */
#include "updater/app/process_op.h"

#include "log/log_message.h"
#include "platform/folder_of.h"
#include "platform/module_path.h"
#include "platform/process_list.h"
#include "updater/app/bounded_wait.h"
#include "updater/app/process_name.h"

namespace {

constexpr std::uint32_t kSnapshotErrorLine = 75;

bool EndClient(std::uint32_t processId) { return platform::EndProcess(processId, kClientKilledExitCode); }

}  // namespace

std::wstring GetExeFolder() { return platform::FolderOf(platform::ModuleFilePath()); }

std::uint32_t FindProcess_ByName(const std::string& name) {
  const platform::ProcessSearch search =
      platform::FindProcess([&name](const wchar_t* exeName) { return SameExeName(exeName, name); });
  // A listing error is only logged, and the caller gets search.processId either way.
  if (search.listError != 0) {
    QLOG_RECORD(qlog::kError, kSnapshotErrorLine, "FindProcess_ByName")
        << "process32 first error: " << search.listError;
  }
  return search.processId;
}

bool KillClientProcesses() {
  // The client's EndClient result is not kept; only the sibling's decides the return value.
  if (const std::uint32_t client = FindProcess_ByName(kClientProcessName)) EndClient(client);
  const std::uint32_t sibling = FindProcess_ByName(kSiblingClientProcessName);
  return sibling != 0 && EndClient(sibling);
}

bool CloseClientAndWait() {
  const auto clientGone = [] { return FindProcess_ByName(kClientProcessName) == 0; };
  // Polls only when KillClientProcesses returned true; otherwise one check decides whether the
  // client is gone.
  if (KillClientProcesses()) return PollUntil(clientGone, kClientCloseLimitMs, kClientClosePollMs);
  return clientGone();
}
