#include "launcher/client_pipe.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "platform/unique_handle.h"

namespace launcher {
namespace {

TEST(PipeMessage, IsTheAnsiTextWithItsZeroAndFitsTheBuffer) {
  EXPECT_EQ(PipeMessage(L"abc"), std::string("abc", 4));
  EXPECT_EQ(PipeMessage(L""), std::string("", 1));
  EXPECT_EQ(PipeMessage(L"room?id=1\""), std::string("room?id=1\"\0", 11));
  EXPECT_EQ(PipeMessage(std::wstring(kPipeMessageSize - 1, L'x'))->size(), kPipeMessageSize);
  EXPECT_FALSE(PipeMessage(std::wstring(kPipeMessageSize, L'x')));
}

// Plays the client's side of the pipe for one message. It must be the only
// server of the name, or another one may take the launcher's message: the
// tests that serve the name hold the client_pipe lock (Wine ignores the
// first-instance flag). Its reader gives up after a bound instead of waiting
// for a client that went elsewhere.
class ClientPipe {
 public:
  static constexpr DWORD kWaitMs = 10000;

  ClientPipe()
      : pipe_(CreateNamedPipeW(kClientPipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr)),
        event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~ClientPipe() {
    if (reader_.joinable()) reader_.join();
  }
  bool valid() const { return static_cast<bool>(pipe_) && static_cast<bool>(event_); }
  void Serve() {
    reader_ = std::thread([this] {
      if (!Connected()) return;
      char buffer[65536];
      DWORD count = 0;
      while (Read(buffer, sizeof buffer, &count) && count > 0) received_.append(buffer, count);
    });
  }
  std::string Received() {
    reader_.join();
    return received_;
  }

 private:
  OVERLAPPED* Started() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    ResetEvent(event_.get());
    return &overlapped_;
  }
  // False only when no client came within the bound. A client that already
  // came, or came and went, may have left its bytes to read.
  bool Connected() {
    if (ConnectNamedPipe(pipe_.get(), Started()) || GetLastError() != ERROR_IO_PENDING) return true;
    return Completed(nullptr);
  }
  bool Read(char* buffer, DWORD size, DWORD* count) {
    if (!ReadFile(pipe_.get(), buffer, size, nullptr, Started()) && GetLastError() != ERROR_IO_PENDING) return false;
    return Completed(count);
  }
  bool Completed(DWORD* count) {
    DWORD transferred = 0;
    if (WaitForSingleObject(event_.get(), kWaitMs) != WAIT_OBJECT_0) {
      CancelIo(pipe_.get());
      GetOverlappedResult(pipe_.get(), &overlapped_, &transferred, TRUE);
      return false;
    }
    if (!GetOverlappedResult(pipe_.get(), &overlapped_, &transferred, FALSE)) return false;
    if (count) *count = transferred;
    return true;
  }

  platform::UniqueHandle pipe_;
  platform::UniqueHandle event_;
  OVERLAPPED overlapped_{};
  std::thread reader_;
  std::string received_;
};

TEST(SendToRunningClient, WritesTheMessageToTheClientPipe) {
  ClientPipe client;
  ASSERT_TRUE(client.valid());
  client.Serve();
  EXPECT_EQ(SendToRunningClient(L"room?id=1\""), PipeHandOff::Sent);
  EXPECT_EQ(client.Received(), std::string("room?id=1\"\0", 11));
}

TEST(SendToRunningClient, GivesUpOnAClientThatNeverReads) {
  // No buffer to speak of: the write waits for a reader that never comes.
  HANDLE pipe = CreateNamedPipeW(kClientPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                                 1, 1, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const DWORD start = GetTickCount();
  EXPECT_EQ(SendToRunningClient(std::wstring(kPipeMessageSize - 1, L'x'), 500), PipeHandOff::NotRead);
  EXPECT_LT(GetTickCount() - start, 5000u);
  CloseHandle(pipe);
}

TEST(SendToRunningClient, ReportsAMissingPipeAndATooLongMessage) {
  EXPECT_EQ(SendToRunningClient(L"abc"), PipeHandOff::PipeUnavailable);
  ClientPipe client;
  ASSERT_TRUE(client.valid());
  EXPECT_EQ(SendToRunningClient(std::wstring(kPipeMessageSize, L'x')), PipeHandOff::MessageTooLong);
}

}  // namespace
}  // namespace launcher
