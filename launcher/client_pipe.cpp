/*
 * Converts a URL remainder to the ANSI code page and writes it, with its terminating zero, to the
 * client's named pipe. The message goes in one overlapped write bounded by a timeout. PipeMessage
 * builds and sizes the message, and SendToRunningClient maps each stage's failure onto a
 * PipeHandOff value.
 */
#include "launcher/client_pipe.h"

#include <windows.h>

#include "platform/code_page_text.h"
#include "platform/unique_handle.h"

namespace launcher {

std::optional<std::string> PipeMessage(const std::wstring& remainder) {
  std::string message = platform::WideToCodePage(remainder, CP_ACP);
  message.push_back('\0');  // sent too: the client reads up to it
  // The zero counts towards the limit: 10239 converted bytes plus the zero fit exactly, while
  // 10240 do not.
  if (message.size() > kPipeMessageSize) return std::nullopt;
  return message;
}

PipeHandOff SendToRunningClient(const std::wstring& remainder, std::uint32_t timeoutMs) {
  const auto message = PipeMessage(remainder);
  if (!message) return PipeHandOff::MessageTooLong;
  platform::UniqueHandle pipe(CreateFileW(kClientPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT |
                                              SECURITY_IDENTIFICATION,
                                          nullptr));
  if (!pipe) return PipeHandOff::PipeUnavailable;
  platform::UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) return PipeHandOff::NotRead;
  OVERLAPPED write{};
  write.hEvent = done.get();
  DWORD written = 0;
  if (WriteFile(pipe.get(), message->data(), static_cast<DWORD>(message->size()), &written, &write)) {
    return PipeHandOff::Sent;
  }
  if (GetLastError() != ERROR_IO_PENDING) return PipeHandOff::Sent;  // as before: a failed write is not looked at
  // Only a signalled event counts as taken. A timeout or a failed wait falls through to the cancel
  // below.
  if (WaitForSingleObject(done.get(), timeoutMs) == WAIT_OBJECT_0) return PipeHandOff::Sent;
  // The write must be over before its record and buffer go away.
  CancelIo(pipe.get());
  GetOverlappedResult(pipe.get(), &write, &written, TRUE);
  return PipeHandOff::NotRead;
}

}  // namespace launcher
