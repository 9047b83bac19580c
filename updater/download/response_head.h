#pragma once
// What the updater takes from an HTTP response head, and the texts it sends.

#include <cstdint>
#include <string>
#include <string_view>

#include "updater/download/http_address.h"
#include "updater/download/transport.h"

struct HttpResponseHead {
  std::string version;
  std::int32_t status = -1;
  std::string location;
  std::int64_t contentLength = 0;
  std::int64_t totalLength = 0;  // from the later of Content-Length and the Content-Range total
  std::int64_t rangeStart = -1;  // first byte named by "Content-Range: bytes N-M/T"; -1 without one
};

// Fills `head` from the head's text (without its empty line): the version
// token and the status as a stream extraction reads them, then Location,
// Content-Length and Content-Range wherever a line holds their names.
void ReadResponseHead(std::string_view text, HttpResponseHead& head);

// Longest head the updater waits for; a server that sends more without an
// empty line is not speaking HTTP to us.
constexpr std::size_t kMaxResponseHead = 64 * 1024;

// Finds the empty line that ends a head, looking only where `added` new bytes
// could have completed it. Returns std::string::npos while there is none.
std::size_t FindHeadEnd(const std::string& buffer, std::size_t added);

// The request of both exchanges, byte for byte: `target` with the Host line
// `host` and an open-ended range from `position` (the probe asks from 0).
std::string BuildRequest(const std::string& target, const std::string& host, std::uint64_t position);

// What the request line names: the path, or the whole address when a plain
// request goes through a proxy (a tunnelled one names the path).
std::string RequestTarget(const HttpAddress& address, const ProxyRoute& route);
