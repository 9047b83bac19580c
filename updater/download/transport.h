#pragma once
// The byte stream under one HTTP exchange. Plain TCP carries the request
// bytes as they are; TLS from the platform wraps them; either may go through
// the user's proxy. Calls block like socket calls. Close() from any thread
// makes the pending call and every later one fail at once, which is how
// stalled or abandoned exchanges end without killing their threads.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "updater/download/closable.h"
#include "updater/download/http_address.h"

// Where an exchange connects: straight to the server, or to a proxy.
struct ProxyRoute {
  std::string host;  // empty: no proxy
  std::uint16_t port = 0;

  bool Direct() const { return host.empty(); }
};

class Transport : public Closable {
 public:
  // Bounds every later call: past this moment a call fails as timed out.
  virtual void SetDeadline(std::chrono::steady_clock::time_point moment) = 0;

  // Reaches the address's server, through the proxy of `route` when it names
  // one; name lookup, proxy exchange and handshake count as connecting.
  // Throws (an exception derived from std::exception) on failure.
  virtual void Connect(const HttpAddress& address, const ProxyRoute& route) = 0;
  virtual void Send(const std::string& bytes) = 0;

  // Waits for at least one byte and hands over all that arrived, as a view
  // that stays valid until the next call. False when the stream ended or
  // failed; EndOfStream() tells the server's orderly end.
  virtual bool Receive(std::string_view& chunk) = 0;
  virtual bool EndOfStream() const = 0;
  // Text of the last Receive's outcome.
  virtual std::string ReceiveText() const = 0;
};

// The transport for an address's scheme.
std::unique_ptr<Transport> MakeTransport(UrlScheme scheme);
