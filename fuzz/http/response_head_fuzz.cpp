// Feeds arbitrary bytes to the response head parser and the redirect target
// that follows from it, checking what a caller relies on.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "updater/download/http_address.h"
#include "updater/download/http_download.h"
#include "updater/download/response_head.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The parser reports to standard output; the fuzzer's own output is on stderr.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string received(reinterpret_cast<const char*>(data), size);
  const std::size_t headEnd = FindHeadEnd(received, received.size());
  if (headEnd == std::string::npos) return 0;

  std::string buffer = received;
  HttpResponseHead head;
  if (CHttpDownload::ParseResponseHead(head, buffer, headEnd)) {
    if (head.status != 200 && head.status != 206) std::abort();
    if (head.version.compare(0, 5, "HTTP/") != 0) std::abort();
    if (buffer != received.substr(headEnd + 4)) std::abort();
  } else if (buffer != received) {
    std::abort();
  }

  // From https, so that a followed target that went back to http is caught.
  const HttpAddress origin = *ParseHttpAddress("https://origin/p.zip");
  const Redirect redirect = FollowRedirect(origin, head.location);
  if (redirect.verdict == RedirectVerdict::kFollow) {
    const HttpAddress& target = redirect.target;
    if (target.scheme != UrlScheme::kHttps || target.path.empty() || target.path[0] != '/') std::abort();
    if (target.host.empty() || target.host.find('/') != std::string::npos || target.port == 0) std::abort();
  }
  return 0;
}
