// silent_pipe [MS]: serves the client's named pipe as a hung client would: it
// takes the connection and never reads. Prints "serving" once the pipe
// exists; ends after MS milliseconds (60000 when not given). Run it under the
// client's name so that the launcher finds it.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  const DWORD lifetimeMs = argc > 1 ? static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)) : 60000;
  // One-byte buffers: a writer waits for a read that never comes.
  HANDLE pipe = CreateNamedPipeW(L"\\\\.\\Pipe\\DOZEDU_tavren", PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 1, 1, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    std::printf("failed %lu\n", GetLastError());
    return 1;
  }
  std::printf("serving\n");
  std::fflush(stdout);
  Sleep(lifetimeMs);
  CloseHandle(pipe);
  return 0;
}
