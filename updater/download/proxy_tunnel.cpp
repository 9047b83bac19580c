/*
 * Asks a proxy, over an already connected transport, for a CONNECT tunnel to the server. It reads
 * the answer head chunk by chunk until its empty line, then throws unless the status is 2xx.
 */
#include "updater/download/proxy_tunnel.h"

#include <stdexcept>
#include <string>

#include "updater/download/http_download.h"
#include "updater/download/response_head.h"

namespace {

// A tunnel always names its port.
std::string HostAndPort(const HttpAddress& server) {
  // A host containing a colon is an IPv6 literal and needs brackets, so "::1" on port 443 becomes
  // "[::1]:443".
  const std::string host = server.host.find(':') == std::string::npos ? server.host : "[" + server.host + "]";
  return host + ":" + std::to_string(server.port);
}

}  // namespace

void OpenTunnel(Transport& toProxy, const HttpAddress& server) {
  const std::string target = HostAndPort(server);
  toProxy.Send("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n");
  std::string head;
  std::string_view chunk;
  std::size_t headEnd = std::string::npos;
  while (headEnd == std::string::npos) {
    if (!toProxy.Receive(chunk)) throw std::runtime_error("proxy: no answer to CONNECT (" + toProxy.ReceiveText() + ")");
    head += chunk;
    headEnd = FindHeadEnd(head, chunk.size());
    if (headEnd == std::string::npos && head.size() > kMaxResponseHead) throw std::runtime_error("proxy: endless head");
  }
  // These are the bytes after the empty line's four characters; any would be server data arriving
  // before the client has sent its TLS hello.
  const std::size_t afterHead = head.size() - (headEnd + 4);
  HttpResponseHead response;
  CHttpDownload::ParseResponseHead(response, head, headEnd);
  if (response.status < 200 || response.status > 299) {
    throw std::runtime_error("proxy refused the tunnel: status " + std::to_string(response.status));
  }
  // The server speaks first only after the client's hello.
  if (afterHead != 0) throw std::runtime_error("proxy: bytes before the tunnel");
}
