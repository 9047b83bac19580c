#pragma once
// Deadlines of a transfer and how its threads are made; the defaults are
// the shipped program's, tests shorten or replace them.

#include <chrono>
#include <functional>
#include <thread>

#include "updater/download/http_address.h"
#include "updater/download/system_proxy.h"
#include "updater/download/transport.h"

struct TransferTimings {
  // The watchdog looks this often, this many times, for a first body chunk.
  std::chrono::milliseconds firstChunkLook{1000};
  int firstChunkLooks = 5;
  // Then it ends the segments when no body chunk came for this long.
  std::chrono::milliseconds stallLimit{15000};
  // The probe's bound for finding the proxy and connecting (name lookup,
  // proxy exchange and handshake included), and then for the response head.
  std::chrono::milliseconds probeLimit{15000};
};

// Makes a running thread; throws std::system_error when it cannot.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

std::thread StartStdThread(std::function<void()> body);

// Wraps a thread body so that nothing it throws leaves the thread: the
// exception is written to the log file, naming the thread, before it ends.
std::function<void()> Guarded(const char* threadName, std::function<void()> body);

// Which proxy, if any, an address is reached through; may block.
using ProxyFinder = std::function<ProxyRoute(const HttpAddress&)>;

struct TransferSettings {
  TransferTimings timings;
  ThreadStarter startThread = StartStdThread;
  ProxyFinder findProxy = SystemProxyFor;
};
