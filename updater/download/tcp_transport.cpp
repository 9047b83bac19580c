/*
 * Implements the plain TCP transport with Boost.Asio. Each blocking call starts one asynchronous
 * operation and runs the connection's own single-threaded io_context until the operation
 * completes, the SetDeadline moment passes, or Close intervenes. Name lookup runs as an
 * AbandonableCall on another thread, so a deadline or Close can stop waiting for it. Close may
 * come from another thread: it sets the closed flag, closes any pending lookup under lookupLock,
 * and posts the socket's closing to the context.
 */
#include "updater/download/tcp_transport.h"

// Boost 1.74's Asio headers use std::exchange without including <utility>.
#include <utility>

#include <atomic>
#include <mutex>
#include <optional>
#include <type_traits>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include "updater/download/abandonable_call.h"

namespace asio = boost::asio;
using boost::system::error_code;
using tcp = asio::ip::tcp;

namespace {

// Large reads keep the per-chunk costs (system calls, locking, flushing) small.
constexpr std::size_t kReadSize = 1024 * 1024;

struct Lookup {
  tcp::resolver::results_type endpoints;
  error_code error;
};

// The system's resolver blocks for as long as it likes; it runs apart.
Lookup LookUp(const std::string& host, std::uint16_t port) {
  // A context of its own, so the lookup never touches the connection's context from the other
  // thread.
  asio::io_context io(1);
  tcp::resolver resolver(io);
  Lookup lookup;
  lookup.endpoints = resolver.resolve(host, std::to_string(port), lookup.error);
  return lookup;
}

}  // namespace

struct TcpTransport::Impl {
  asio::io_context io{1};
  tcp::socket socket{io};
  std::atomic<bool> closed{false};
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::unique_ptr<char[]> readBuffer = std::make_unique<char[]>(kReadSize);
  error_code lastReceive;
  std::mutex lookupLock;
  AbandonableCall<Lookup>* pendingLookup = nullptr;

  void CloseSocket() {
    error_code ignored;
    socket.close(ignored);
  }

  void ThrowIfClosed(const char* what) const {
    if (closed) throw boost::system::system_error(asio::error::operation_aborted, what);
  }

  tcp::resolver::results_type Resolve(const std::string& host, std::uint16_t port) {
    AbandonableCall<Lookup> call([host, port] { return LookUp(host, port); });
    {
      std::lock_guard<std::mutex> guard(lookupLock);
      pendingLookup = &call;
    }
    // This is checked after pendingLookup is published. A Close between the two either finds the
    // pointer or has set the flag before this test, so a Close is never missed.
    if (closed) call.Close();
    // Without a deadline, this waits with no limit; an empty result means the wait ended before
    // the lookup did.
    std::optional<Lookup> lookup = call.WaitUntil(deadline.value_or(std::chrono::steady_clock::time_point::max()));
    {
      std::lock_guard<std::mutex> guard(lookupLock);
      pendingLookup = nullptr;
    }
    // Closed is checked before timed out, so a Close during the lookup reports an abort.
    ThrowIfClosed("resolve");
    if (!lookup) throw boost::system::system_error(asio::error::timed_out, "resolve");
    if (lookup->error) throw boost::system::system_error(lookup->error, "resolve");
    return lookup->endpoints;
  }

  // Starts one asynchronous operation and runs this connection's context on
  // the calling thread until it completes, the deadline passes or Close()
  // closes the socket. `bytes` gets the transferred count of reads and writes.
  template <class Initiate>
  error_code Await(Initiate initiate, std::size_t* bytes = nullptr) {
    if (closed) return asio::error::operation_aborted;
    bool done = false;
    error_code result;
    // Connect handlers pass an endpoint as their second argument, while reads and writes pass a
    // byte count; only a byte count is stored.
    initiate([&](const error_code& ec, auto extra) {
      done = true;
      result = ec;
      if constexpr (std::is_same_v<decltype(extra), std::size_t>) {
        if (bytes) *bytes = extra;
      }
    });
    // Restart clears the stopped state a previous run left, so run_one can process handlers again.
    io.restart();
    bool expired = false;
    while (!done) {
      if (deadline && !expired) {
        // When the deadline passes with the operation still pending, closing the socket makes its
        // handler run with an error. The loop keeps running until that happens, so the handler
        // never outlives the locals it captures.
        if (io.run_one_until(*deadline) == 0 && !done) {
          expired = true;
          CloseSocket();
        }
      } else {
        io.run_one();
      }
    }
    return expired ? error_code(asio::error::timed_out) : result;
  }
};

TcpTransport::TcpTransport() : impl_(std::make_unique<Impl>()) {}

TcpTransport::~TcpTransport() = default;

void TcpTransport::SetDeadline(std::chrono::steady_clock::time_point moment) { impl_->deadline = moment; }

void TcpTransport::Connect(const HttpAddress& address, const ProxyRoute& route) {
  if (route.Direct()) return ConnectTo(address.host, address.port);
  ConnectTo(route.host, route.port);
}

void TcpTransport::ConnectTo(const std::string& host, std::uint16_t port) {
  impl_->ThrowIfClosed("connect");
  const auto endpoints = impl_->Resolve(host, port);
  const error_code ec =
      impl_->Await([&](auto handler) { asio::async_connect(impl_->socket, endpoints, std::move(handler)); });
  if (ec) throw boost::system::system_error(ec, "connect");
}

void TcpTransport::Send(const std::string& bytes) {
  const error_code ec =
      impl_->Await([&](auto handler) { asio::async_write(impl_->socket, asio::buffer(bytes), std::move(handler)); });
  if (ec) throw boost::system::system_error(ec, "write");
}

bool TcpTransport::Receive(std::string_view& chunk) {
  std::size_t size = 0;
  impl_->lastReceive = impl_->Await(
      [&](auto handler) {
        impl_->socket.async_read_some(asio::buffer(impl_->readBuffer.get(), kReadSize), std::move(handler));
      },
      &size);
  // On any error, including end of stream, the chunk is empty, and the error is kept for
  // EndOfStream and ReceiveText.
  chunk = std::string_view(impl_->readBuffer.get(), impl_->lastReceive ? 0 : size);
  return !impl_->lastReceive;
}

bool TcpTransport::EndOfStream() const { return impl_->lastReceive == asio::error::eof; }

std::string TcpTransport::ReceiveText() const { return impl_->lastReceive.message(); }

void TcpTransport::Close() {
  impl_->closed = true;
  {
    std::lock_guard<std::mutex> guard(impl_->lookupLock);
    if (impl_->pendingLookup) impl_->pendingLookup->Close();
  }
  // The socket belongs to the thread running the context: let it close it.
  asio::post(impl_->io, [impl = impl_.get()] { impl->CloseSocket(); });
}
