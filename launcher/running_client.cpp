/*
 * Finds the client process by its exact executable name and, when asked, offers the user to end it
 * so that a fresh one can start.
 */
#include "launcher/running_client.h"

#include <windows.h>

#include <cwchar>

#include "platform/process_list.h"
#include "platform/system_services.h"

namespace launcher {

namespace {

constexpr wchar_t kReopenPrompt[] = L"检测到程序正在运行，是否重新打开!";
constexpr wchar_t kReopenCaption[] = L"提示";
constexpr std::uint32_t kWaitAfterEndingMs = 1500;

}  // namespace

bool FindRunningClient(ClientPrompt prompt) {
  const std::uint32_t client =
      platform::FindProcess([](const wchar_t* exeName) { return std::wcscmp(exeName, kClientExecutable) == 0; })
          .processId;
  if (client == 0) return false;
  if (prompt == ClientPrompt::Silent) return true;
  // Cancel leaves the client running, and OK ends it and then waits 1.5 s. Either way the result
  // is true, since a client was found.
  if (MessageBoxW(nullptr, kReopenPrompt, kReopenCaption, MB_OKCANCEL) != IDOK) return true;
  platform::EndProcess(client, 0);
  platform::SleepMs(kWaitAfterEndingMs);
  return true;
}

}  // namespace launcher
