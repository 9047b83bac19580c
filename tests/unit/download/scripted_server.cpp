/*
 * Runs the loopback test server. An accept loop on its own thread hands each connection to a new
 * handler thread, which reads the request head, records it under the shared lock, runs the script
 * and then closes the socket. Each exchange does its I/O on a private single-threaded io_context
 * through Await, which bounds every read or write by a deadline. The destructor wakes the blocking
 * accept with a connection of its own and joins the accept thread and then every handler.
 */
#include "scripted_server.h"

#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

// Each exchange owns its io_context, so exchanges on different handler threads never share one.
struct ScriptedExchange::Impl {
  asio::io_context io{1};
  tcp::socket socket{io};

  // Runs one operation to completion or until the moment passes.
  template <class Initiate>
  error_code Await(Initiate initiate, std::chrono::steady_clock::time_point until, std::size_t* bytes = nullptr) {
    bool done = false;
    error_code result;
    initiate([&](const error_code& ec, std::size_t n) {
      done = true;
      result = ec;
      if (bytes) *bytes = n;
    });
    // A context that ran out of work stays stopped, so it has to be restarted before every run.
    io.restart();
    while (!done) {
      // run_one_until returns 0 when no handler ran before the deadline.
      if (io.run_one_until(until) == 0 && !done) {
        error_code ignored;
        socket.close(ignored);
        io.restart();
        while (!done) io.run_one();
        return asio::error::timed_out;
      }
    }
    return result;
  }
};

ScriptedExchange::ScriptedExchange(std::unique_ptr<Impl> impl, int index) : impl_(std::move(impl)), index_(index) {}

ScriptedExchange::~ScriptedExchange() = default;

void ScriptedExchange::ReadRequest() {
  // The whole request head must arrive within 10 seconds; on an error or timeout the request stays
  // as much as was read.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buffer[4096];
  // Reading stops at the first blank line; any bytes that came in the same read stay in the
  // request text.
  while (request_.find("\r\n\r\n") == std::string::npos) {
    std::size_t n = 0;
    if (impl_->Await([&](auto h) { impl_->socket.async_read_some(asio::buffer(buffer), std::move(h)); }, until, &n)) {
      return;
    }
    request_.append(buffer, n);
  }
}

std::uint64_t ScriptedExchange::RangeStart() const {
  const std::string kRange = "Range: bytes=";
  const std::size_t at = request_.find(kRange);
  // stoull reads the digits after "bytes=" and stops at the "-", so "bytes=0- " gives 0.
  return at == std::string::npos ? 0 : std::stoull(request_.substr(at + kRange.size()));
}

bool ScriptedExchange::Send(const std::string& bytes) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Each Send gets its own 30-second deadline and reports true only when the write ended without
  // an error.
  return !impl_->Await([&](auto h) { asio::async_write(impl_->socket, asio::buffer(bytes), std::move(h)); }, until);
}

bool ScriptedExchange::SendByteByByte(const std::string& bytes) {
  for (char c : bytes) {
    // A 1 ms pause after each byte makes the client see many small reads.
    if (!Send(std::string(1, c))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool ScriptedExchange::WaitForClientClose(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    const error_code ec =
        impl_->Await([&](auto h) { impl_->socket.async_read_some(asio::buffer(buffer), std::move(h)); }, until);
    // Data the client sends is discarded. A timeout means the client is still connected, and any
    // other error, end of stream included, means it has closed.
    if (ec == asio::error::timed_out) return false;
    if (ec) return true;
  }
}

void ScriptedExchange::Close() {
  error_code ignored;
  // The socket is shut down before it is closed so the client sees the end of the stream once the
  // script is done.
  impl_->socket.shutdown(tcp::socket::shutdown_both, ignored);
  impl_->socket.close(ignored);
}

struct ScriptedServer::Impl {
  Script script;
  asio::io_context io{1};
  // Port 0 lets the system pick a free port, and Host reads back the port actually bound.
  tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
  std::atomic<bool> stopping{false};
  mutable std::mutex lock;
  std::vector<std::string> requests;
  std::vector<std::thread> handlers;
  std::thread acceptThread;

  void AcceptLoop() {
    // The index grows with every accept attempt, failed ones included, so numbers can skip after a
    // failure.
    for (int index = 0;; ++index) {
      auto exchangeImpl = std::make_unique<ScriptedExchange::Impl>();
      error_code ec;
      acceptor.accept(exchangeImpl->socket, ec);
      // The flag is checked after accept returns, so the destructor's wake-up connection is
      // dropped instead of handled.
      if (stopping) return;
      if (ec) continue;
      auto exchange = std::make_shared<ScriptedExchange>(std::move(exchangeImpl), index);
      // The lock keeps the destructor from swapping the handler list out while a handler is being
      // added.
      std::lock_guard<std::mutex> guard(lock);
      // The handler thread holds the exchange through a shared pointer, so the exchange lives
      // until the script and Close are done.
      handlers.emplace_back([this, exchange] {
        exchange->ReadRequest();
        {
          std::lock_guard<std::mutex> guard(lock);
          requests.push_back(exchange->Request());
        }
        script(*exchange);
        exchange->Close();
      });
    }
  }
};

// Impl and its script are in place before the accept thread starts.
ScriptedServer::ScriptedServer(Script script) : impl_(std::make_unique<Impl>()) {
  impl_->script = std::move(script);
  impl_->acceptThread = std::thread([this] { impl_->AcceptLoop(); });
}

ScriptedServer::~ScriptedServer() {
  // Setting the flag before the wake-up connection makes the accept loop return instead of
  // starting a handler for it.
  impl_->stopping = true;
  {
    // Wakes the blocking accept.
    asio::io_context io;
    tcp::socket poke(io);
    error_code ignored;
    // Connecting to the acceptor's own endpoint ends the blocking accept; the join sits inside
    // this scope so the waking socket stays open until the loop has returned.
    poke.connect(impl_->acceptor.local_endpoint(), ignored);
    impl_->acceptThread.join();
  }
  std::vector<std::thread> handlers;
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // The handlers are joined outside the lock because each handler takes it to record its
    // request.
    handlers.swap(impl_->handlers);
  }
  for (std::thread& handler : handlers) handler.join();
}

std::string ScriptedServer::Host() const {
  return "127.0.0.1:" + std::to_string(impl_->acceptor.local_endpoint().port());
}

std::vector<std::string> ScriptedServer::Requests() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->requests;
}

namespace scripts {

void ServeRange(ScriptedExchange& exchange, const std::string& package) {
  const std::uint64_t start = exchange.RangeStart();
  if (start >= package.size()) {
    Answer(exchange, 416, "Content-Range: bytes */" + std::to_string(package.size()) + "\r\n");
    return;
  }
  // For a start of 0 and 1003 bytes this sends "bytes 0-1002/1003" with a Content-Length of 1003;
  // for a start of 1000 it sends "bytes 1000-1002/1003", a length of 3 and the last 3 bytes.
  Answer(exchange, 206,
         "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(package.size() - 1) + "/" +
             std::to_string(package.size()) + "\r\nContent-Length: " + std::to_string(package.size() - start) + "\r\n",
         package.substr(start));
}

void Answer(ScriptedExchange& exchange, int status, const std::string& headerLines, const std::string& body) {
  // The reason phrase is always "Scripted", and each header line has to bring its own CRLF, since
  // only the blank line ending the head is added here.
  exchange.Send("HTTP/1.1 " + std::to_string(status) + " Scripted\r\n" + headerLines + "\r\n" + body);
}

}  // namespace scripts

// The acceptor is closed when this returns, so nothing listens on the port it reports afterwards,
// though another program could take the port later.
std::string UnusedHost() {
  asio::io_context io;
  tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return "127.0.0.1:" + std::to_string(probe.local_endpoint().port());
}

HttpAddress AddressAt(const std::string& host, const std::string& path) {
  // The host text has to form a parsable address, since the parse result is dereferenced without a
  // check.
  return *ParseHttpAddress("http://" + host + path);
}
