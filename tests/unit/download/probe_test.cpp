/*
 * Drives CHttpDownload::GetContentLength against a ScriptedServer whose script answers the probe,
 * and checks the returned value, the text printed to standard output, state.total, the address
 * afterwards and the recorded failure. Other tests pin the exact request bytes and show which
 * redirect targets are taken. They also cover an unreachable server, which fails with an exception
 * text, and a 416 answer, which deletes an existing merge target.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "scripted_server.h"
#include "test_files.h"
#include "updater/download/download_result.h"
#include "updater/download/http_download.h"
#include "updater/download/job_files.h"

namespace {

using download_result::kProbeRedirected;
using namespace std::chrono_literals;

// The short probe bound keeps cases such as the silent server and the trickling head quick; the
// other tests keep the default settings.
TransferSettings QuickSettings() {
  TransferSettings settings;
  settings.timings.probeLimit = 500ms;
  return settings;
}

struct ProbeCase {
  const char* name;
  ScriptedServer::Script script;
  std::int64_t result;
  std::uint64_t total;  // state.total afterwards (it starts at 77)
  std::string printed;  // part of what went to standard output
  std::string cause;    // part of the failure's text; none on success
};

TEST(GetContentLength, JudgesWhatTheServerAnswers) {
  const std::string package = PatternBytes(1003);
  // The package is used only by the ServeRange case, which therefore answers 206 with a total of
  // 1003.
  const ProbeCase cases[] = {
      {"200 with a length", [](ScriptedExchange& e) { scripts::Answer(e, 200, "Content-Length: 5000\r\n"); }, 5000,
       5000, "", ""},
      {"range of a real server", [&](ScriptedExchange& e) { scripts::ServeRange(e, package); }, 1003, 1003, "", ""},
      {"range total, then length",
       [](ScriptedExchange& e) {
         // When both headers are present, the one read later sets the length: here Content-Length
         // 100 comes after the range total 1000.
         scripts::Answer(e, 206, "Content-Range: bytes 0-99/1000\r\nContent-Length: 100\r\n");
       },
       100, 100, "", ""},
      {"length, then range total",
       [](ScriptedExchange& e) {
         // Here the range total comes after the length, so 1000 wins over 100.
         scripts::Answer(e, 206, "Content-Length: 100\r\nContent-Range: bytes 0-99/1000\r\n");
       },
       1000, 1000, "", ""},
      {"2 GiB and more", [](ScriptedExchange& e) { scripts::Answer(e, 206, "Content-Range: bytes 0-0/6000000000\r\n"); },
       6000000000, 6000000000, "", ""},
      {"head in one-byte writes",
       [](ScriptedExchange& e) {
         // Each byte arrives in its own write, so the probe has to assemble the head across many
         // reads.
         e.SendByteByByte("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-1002/1003\r\n\r\n");
       },
       1003, 1003, "", ""},
      {"lower-case header names", [](ScriptedExchange& e) { scripts::Answer(e, 200, "content-length: 5000\r\n"); }, 0,
       0, "", "failed: no package length in the answer"},
      {"negative length", [](ScriptedExchange& e) { scripts::Answer(e, 200, "Content-Length: -5\r\n"); }, 0, 0, "",
       "failed: no package length in the answer"},
      {"not found", [](ScriptedExchange& e) { scripts::Answer(e, 404, "Content-Length: 0\r\n"); }, 0, 77,
       "Response returned with status code 404\n", "the server answered 404 to the probe of http://"},
      {"server error", [](ScriptedExchange& e) { scripts::Answer(e, 500, ""); }, 0, 77,
       "Response returned with status code 500\n", "the server answered 500 to the probe of http://"},
      {"another protocol", [](ScriptedExchange& e) { e.Send("ICY 200 OK\r\nicy-name: radio\r\n\r\n"); }, 0, 77,
       "Invalid response\n", "the server sent no HTTP response to the probe of http://"},
      {"closed before the head ended", [](ScriptedExchange& e) { e.Send("HTTP/1.1 200 OK\r\nContent-Le"); }, 0, 0, "",
       "failed: no response head (closed)"},
      {"a head that never ends",
       [](ScriptedExchange& e) {
         // 100 writes of 1 KiB with no blank line exceed the 65536-byte bound; the loop ends early
         // once Send fails because the client has gone.
         e.Send("HTTP/1.1 200 OK\r\n");
         for (int i = 0; i < 100 && e.Send(std::string(1024, 'x')); ++i) {
         }
       },
       0, 0, "", "failed: no end of the response head within 65536 bytes"},
      {"silent server", [](ScriptedExchange& e) { e.WaitForClientClose(); }, 0, 0, "", "failed: no response head ("},
      {"head trickling past the bound",
       [](ScriptedExchange& e) {
         while (e.Send("X")) std::this_thread::sleep_for(20ms);
       },
       0, 0, "", "failed: no response head ("},
  };
  // state.total starts at 77 in every case, so a case that leaves it untouched, such as 404, 500
  // or another protocol, shows 77, while the other failures set it to 0.
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    TempFolder folder;
    CHttpDownload http(folder.JobFolder(), QuickSettings());
    DownloadState state;
    state.total = 77;
    HttpAddress address = AddressAt(server.Host(), "/dir/p.zip");
    // An empty `printed` is found at position 0 of any output, so those cases put no demand on
    // what is printed.
    testing::internal::CaptureStdout();
    EXPECT_EQ(http.GetContentLength(address, state), c.result);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.printed), std::string::npos);
    EXPECT_EQ(state.total, c.total);
    // None of these answers redirects, so the address must still name the server and path that
    // were probed.
    EXPECT_EQ(AbsoluteUrl(address), "http://" + server.Host() + "/dir/p.zip");
    // Successful cases have an empty cause, and their failure text is not checked.
    if (!c.cause.empty()) {
      EXPECT_NE(CauseText(http.LastFailure()).find(c.cause), std::string::npos) << CauseText(http.LastFailure());
    }
  }
}

// Pins the probe request byte for byte, including the open range "bytes=0-" followed by a blank
// before the line end.
TEST(GetContentLength, SendsTheProbeRequestByteForByte) {
  ScriptedServer server([](ScriptedExchange& e) { scripts::Answer(e, 200, "Content-Length: 5\r\n"); });
  TempFolder folder;
  CHttpDownload http(folder.JobFolder());
  DownloadState state;
  HttpAddress address = AddressAt(server.Host(), "/dir/p.zip");
  ASSERT_EQ(http.GetContentLength(address, state), 5);
  // Only one connection may be made, so a single answer is enough for the probe.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET /dir/p.zip HTTP/1.1\r\n"
            "Host: " + server.Host() + "\r\n"
            "Accept: */*\r\n"
            "Pragma: no-cache\r\n"
            "Cache-Control: no-cache\r\n"
            "Connection: close\r\n"
            "Range: bytes=0- \r\n"
            "\r\n");
}

// Which redirects are followed is FollowRedirect's; the probe takes the
// target it gives, or fails.
TEST(GetContentLength, FollowsOnlyUsableRedirects) {
  // ORIGIN is replaced at run time because the server's port is known only once it is listening.
  const struct {
    std::string headers;
    std::int64_t result;
    std::string url;  // afterwards; ORIGIN stands for the server
  } cases[] = {
      {"Location: http://mirror:81/new/p.zip\r\n", kProbeRedirected, "http://mirror:81/new/p.zip"},
      {"Location: mirror:81/new/p.zip\r\n", kProbeRedirected, "http://mirror:81/new/p.zip"},
      {"Location: /moved.zip\r\n", kProbeRedirected, "http://ORIGIN/moved.zip"},
      {"Location: https://mirror/p.zip\r\n", kProbeRedirected, "https://mirror/p.zip"},
      {"Location: ftp://mirror/p.zip\r\n", 0, "http://ORIGIN/p.zip"},
      {"Location: http://mirror\r\n", 0, "http://ORIGIN/p.zip"},
      {"Location: \r\n", 0, "http://ORIGIN/p.zip"},
      {"", 0, "http://ORIGIN/p.zip"},
  };
  // Each Location value gets its own server: absolute, scheme-less, path-only (resolved against
  // the origin) and https targets are taken, while ftp, a bare host, an empty value and no
  // Location at all leave the address as it was and return 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    ScriptedServer server([&](ScriptedExchange& e) { scripts::Answer(e, 302, c.headers); });
    TempFolder folder;
    CHttpDownload http(folder.JobFolder());
    DownloadState state;
    HttpAddress address = AddressAt(server.Host(), "/p.zip");
    testing::internal::CaptureStdout();
    EXPECT_EQ(http.GetContentLength(address, state), c.result);
    // Both taken and refused redirects print exactly one status line and nothing more.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Response returned with status code 302\n");
    std::string url = c.url;
    // 6 is the length of "ORIGIN".
    if (const std::size_t at = url.find("ORIGIN"); at != std::string::npos) url.replace(at, 6, server.Host());
    EXPECT_EQ(AbsoluteUrl(address), url);
  }
}

// UnusedHost names a port whose acceptor has already closed, so the connection attempt fails
// instead of getting an answer.
TEST(GetContentLength, ServerThatIsNotThereFailsWithTheExceptionText) {
  TempFolder folder;
  CHttpDownload http(folder.JobFolder());
  DownloadState state;
  HttpAddress address = AddressAt(UnusedHost(), "/p.zip");
  testing::internal::CaptureStdout();
  EXPECT_EQ(http.GetContentLength(address, state), 0);
  // rfind(…, 0) == 0 checks that the output begins with the exception prefix.
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(" exception = ", 0), 0u);
}

// A 416 with an existing merge target must return 0 and delete that file.
TEST(GetContentLength, RangeNotSatisfiableDeletesTheMergeTarget) {
  ScriptedServer server([](ScriptedExchange& e) { scripts::Answer(e, 416, "Content-Range: bytes */0\r\n"); });
  TempFolder folder;
  CHttpDownload http(folder.JobFolder());
  DownloadState state;
  state.jobFile = folder.File(kMergeTargetName);
  WriteWholeFile(state.jobFile, "stale");
  HttpAddress address = AddressAt(server.Host(), "/p.zip");
  testing::internal::CaptureStdout();
  EXPECT_EQ(http.GetContentLength(address, state), 0);
  // This only ends the capture; the output itself is not checked here.
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(FileExists(state.jobFile));
}

}  // namespace
