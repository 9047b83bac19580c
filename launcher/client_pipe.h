#pragma once
// Handing a scheme URL to the running client through its named pipe.

#include <cstdint>
#include <optional>
#include <string>

namespace launcher {

inline constexpr wchar_t kClientPipeName[] = L"\\\\.\\Pipe\\DOZEDU_tavren";
inline constexpr std::size_t kPipeMessageSize = 10240;
// How long a client that accepted the connection may take to read the message.
inline constexpr std::uint32_t kPipeWriteTimeoutMs = 5000;

// The remainder in the ANSI code page with its terminating zero, or nothing
// when that does not fit in kPipeMessageSize bytes.
std::optional<std::string> PipeMessage(const std::wstring& remainder);

enum class PipeHandOff { Sent, MessageTooLong, PipeUnavailable, NotRead };

// Opens the client's pipe (no wait, no retry; the client may only identify
// the launcher, not act as it) and writes the message in one write, giving up
// after `timeoutMs` when the client does not take it.
PipeHandOff SendToRunningClient(const std::wstring& remainder, std::uint32_t timeoutMs = kPipeWriteTimeoutMs);

}  // namespace launcher
