/*
 * Chooses between handing a scheme URL to a running client and starting the client. RunLauncher
 * first looks for the client with a prompt that may end it, then looks again silently. Only a
 * client that is still running gets the URL. Otherwise StartClient registers the scheme, refuses a
 * URL that would split into several arguments, applies any waiting update and starts the client.
 */
#include "launcher/launcher_run.h"

#include <shellapi.h>

#include <string>

#include "launcher/client_pipe.h"
#include "launcher/launcher_records.h"
#include "launcher/pending_update.h"
#include "launcher/running_client.h"
#include "launcher/scheme_registration.h"
#include "launcher/scheme_url.h"
#include "log/wide_log_text.h"
#include "platform/folder_of.h"
#include "platform/module_path.h"

namespace launcher {

namespace {

int HandToRunningClient(const std::optional<std::wstring>& remainder) {
  // Without a URL there is nothing to hand over, and the running client is left as it is.
  if (!remainder) return kExitDone;
  switch (SendToRunningClient(*remainder)) {
    case PipeHandOff::Sent:
      return kExitDone;
    case PipeHandOff::MessageTooLong:
      LOG_INFO << "url not sent to the running client: longer than " << kPipeMessageSize << " bytes";
      return kExitUrlNotDelivered;
    case PipeHandOff::NotRead:
      LOG_INFO << "url not sent to the running client: its pipe did not take it within " << kPipeWriteTimeoutMs
               << " ms";
      return kExitUrlNotDelivered;
    case PipeHandOff::PipeUnavailable:
      break;
  }
  return kExitUrlNotDelivered;
}

int StartClient(HINSTANCE instance, const std::wstring& commandLine, const std::optional<std::wstring>& remainder) {
  WriteRegFun();
  // The working directory becomes the launcher's folder, which ApplyPendingUpdate then uses as the
  // root it updates.
  SetCurrentDirectoryW(platform::FolderOf(platform::ModuleFilePath(instance)).c_str());
  if (remainder && !IsOneArgument(*remainder)) {
    // Not quoted in the record: its control characters would break the record's line.
    LOG_INFO << "url refused: a blank, a control character or a double quote before its end";
    return kExitUrlRefused;
  }
  const std::wstring parameters = ClientParameters(commandLine);
  LAUNCHER_RECORD(315, "wWinMain") << "class path: " << qlog::WideToLogText(kClientExecutable);
  LAUNCHER_RECORD(316, "wWinMain") << "par: " << qlog::WideToLogText(parameters);
  // Done before ShellExecuteW, so the client starts from the updated files.
  ApplyPendingUpdate();
  ShellExecuteW(nullptr, L"open", kClientExecutable, parameters.c_str(), nullptr, SW_SHOW);
  return kExitDone;
}

}  // namespace

int RunLauncher(HINSTANCE instance, const wchar_t* commandLine) {
  FindRunningClient(ClientPrompt::AskToReopen);
  const std::wstring line = commandLine != nullptr ? commandLine : L"";
  const auto remainder = SchemeRemainder(line);
  if (FindRunningClient(ClientPrompt::Silent)) return HandToRunningClient(remainder);
  return StartClient(instance, line, remainder);
}

}  // namespace launcher
