#pragma once
// Plain TCP under an exchange, with its own I/O context: the request bytes
// go out exactly as the exchange wrote them. The name lookup runs on a
// thread of its own, so that the deadline and Close() end it as well.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "updater/download/transport.h"

class TcpTransport : public Transport {
 public:
  TcpTransport();
  ~TcpTransport() override;
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  void SetDeadline(std::chrono::steady_clock::time_point moment) override;
  // To the proxy when the route names one, otherwise to the server.
  void Connect(const HttpAddress& address, const ProxyRoute& route) override;
  // The endpoints `host` resolves to are tried in turn.
  void ConnectTo(const std::string& host, std::uint16_t port);
  void Send(const std::string& bytes) override;
  bool Receive(std::string_view& chunk) override;
  bool EndOfStream() const override;
  std::string ReceiveText() const override;
  void Close() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
