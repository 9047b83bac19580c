// Exchanges through the user's proxy: plain requests name the whole address,
// https asks for a tunnel first, and the proxy lookup itself is bounded.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/steady_event.h"
#include "scripted_server.h"
#include "test_files.h"
#include "updater/download/download_result.h"
#include "updater/download/http_download.h"
#include "updater/download/proxy_tunnel.h"
#include "updater/download/tcp_transport.h"

namespace {

using namespace std::chrono_literals;

// A proxy at the scripted server's port on 127.0.0.1.
TransferSettings ThroughProxyAt(const std::string& proxyHost) {
  TransferSettings settings;
  const std::uint16_t port = static_cast<std::uint16_t>(std::stoi(proxyHost.substr(proxyHost.find(':') + 1)));
  settings.findProxy = [port](const HttpAddress&) { return ProxyRoute{"127.0.0.1", port}; };
  return settings;
}

// Every request must carry the whole address in absolute form together with the origin's Host
// line, and the download must still finish with the package intact.
TEST(ThroughAProxy, PlainRequestsNameTheWholeAddressAndReachThePackage) {
  const std::string package = PatternBytes(1003, 3);
  // The proxy serves the package itself; the server's name is never looked up.
  ScriptedServer proxy([&](ScriptedExchange& e) { scripts::ServeRange(e, package); });
  TempFolder folder;
  CHttpDownload http(folder.JobFolder(), ThroughProxyAt(proxy.Host()));
  DownloadState state;
  // With the expected MD5 set, a successful result also means that the merged file matched the
  // package.
  state.expectedMd5 = Md5Of(package);
  // Names under .invalid never resolve, so success shows that only the proxy was contacted.
  HttpAddress address = *ParseHttpAddress("http://origin.invalid:81/dir/p.zip");
  testing::internal::CaptureStdout();
  EXPECT_EQ(http.DownloadFile(address, state), download_result::kDownloadOk);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadWholeFile(folder.File("update.zip")), package);
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 5u);
  // Each recorded request is checked, not only the first, so any connection that names just the
  // path fails.
  for (const std::string& request : requests) {
    EXPECT_EQ(request.rfind("GET http://origin.invalid:81/dir/p.zip HTTP/1.1\r\nHost: origin.invalid:81\r\n", 0), 0u)
        << request;
  }
}

// Automatic detection can take seconds: each address is looked up once.
TEST(ThroughAProxy, EachAddressIsLookedUpOnce) {
  // The proxy redirects /a to /b and answers every other request with 200 and a length of 5.
  ScriptedServer proxy([](ScriptedExchange& e) {
    if (e.Request().rfind("GET http://origin.invalid/a ", 0) == 0) return scripts::Answer(e, 302, "Location: /b\r\n");
    scripts::Answer(e, 200, "Content-Length: 5\r\n");
  });
  TransferSettings settings = ThroughProxyAt(proxy.Host());
  std::vector<std::string> lookups;
  // The init-capture copies the original route function before this assignment replaces it, so the
  // wrapper records the lookup and then delegates without calling itself.
  settings.findProxy = [find = settings.findProxy, &lookups](const HttpAddress& address) {
    lookups.push_back(AbsoluteUrl(address));
    return find(address);
  };
  TempFolder folder;
  CHttpDownload http(folder.JobFolder(), settings);
  DownloadState state;
  HttpAddress address = *ParseHttpAddress("http://origin.invalid/a");
  testing::internal::CaptureStdout();
  // The first probe redirects the address to /b; the two probes of /b that follow must reuse one
  // lookup, which leaves exactly two recorded URLs.
  EXPECT_EQ(http.GetContentLength(address, state), download_result::kProbeRedirected);
  EXPECT_EQ(http.GetContentLength(address, state), 5);
  EXPECT_EQ(http.GetContentLength(address, state), 5);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(lookups, (std::vector<std::string>{"http://origin.invalid/a", "http://origin.invalid/b"}));
}

// OpenTunnel is run over a transport already connected to the scripted proxy. Only a 200 may open
// the tunnel; any other status, bytes following the head, or an empty answer must throw.
TEST(OpenTunnel, AsksForTheServerAndTakesOnlyATwoHundred) {
  const struct {
    const char* name;
    std::string answer;
    bool byteByByte;
    std::string error;  // part of what is thrown; empty: the tunnel opens
  } cases[] = {
      {"established", "HTTP/1.1 200 Connection established\r\n\r\n", false, ""},
      {"in one-byte writes", "HTTP/1.0 200 OK\r\nProxy-Agent: x\r\n\r\n", true, ""},
      {"authentication wanted", "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n", false,
       "status 407"},
      {"forbidden", "HTTP/1.1 403 Forbidden\r\n\r\n", false, "status 403"},
      {"bytes before the tunnel", "HTTP/1.1 200 OK\r\n\r\nsurprise", false, "bytes before the tunnel"},
      {"no answer", "", false, "no answer to CONNECT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer proxy([&](ScriptedExchange& e) {
      // The one-byte variant checks that the answer is read across many small pieces.
      c.byteByByte ? e.SendByteByByte(c.answer) : e.Send(c.answer);
      // A successful case keeps the connection open until the client closes it, so the open tunnel
      // cannot come from an early close; the failing cases close straight after answering.
      if (c.error.empty()) e.WaitForClientClose(5s);
    });
    const HttpAddress server = *ParseHttpAddress("https://updates.invalid/p.zip");
    TcpTransport toProxy;
    // The route comes from the proxy lookup, so the socket reaches the proxy and not
    // updates.invalid.
    toProxy.Connect(server, ThroughProxyAt(proxy.Host()).findProxy(server));
    std::string error;
    try {
      OpenTunnel(toProxy, server);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Closing here is what releases the script waiting for the client to close in the successful
    // cases.
    toProxy.Close();
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // With no port in the https address, the CONNECT target and Host header both use 443.
    EXPECT_EQ(proxy.Requests()[0], "CONNECT updates.invalid:443 HTTP/1.1\r\nHost: updates.invalid:443\r\n\r\n");
  }
}

// Automatic configuration can take as long as it likes; the probe does not.
TEST(ThroughAProxy, LookupWithoutAnswerEndsWithinTheProbeBoundOrTheStop) {
  // Shared with the lookups given up on, which outlive the test's scope.
  const auto released = std::make_shared<platform::SteadyEvent>();
  // One run is ended by a 300 ms probe bound; the other has an hour-long bound and has to be ended
  // by Stop after 100 ms.
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    TransferSettings settings;
    settings.timings.probeLimit = stopped ? 1h : 300ms;
    // The lookup blocks on the shared event for up to an hour, so only the bound or the stop can
    // end the probe.
    settings.findProxy = [released](const HttpAddress&) {
      released->WaitFor(1h);
      return ProxyRoute{};
    };
    TempFolder folder;
    CHttpDownload http(folder.JobFolder(), settings);
    DownloadState state;
    HttpAddress address = AddressAt(UnusedHost(), "/p.zip");
    // In the run bounded by time the stopper returns at once; it is joined only after the probe
    // has returned.
    std::thread stopper([&] {
      if (!stopped) return;
      std::this_thread::sleep_for(100ms);
      http.Stop();
    });
    const auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStdout();
    EXPECT_EQ(http.GetContentLength(address, state), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" exception = "), std::string::npos);
    // Ten seconds is far below the hour the lookup would block, so passing shows that the probe
    // gave up on the lookup.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    stopper.join();
  }
  // Setting the event releases the lookups still blocked, so their threads can finish after the
  // test.
  released->Set();
}

}  // namespace
