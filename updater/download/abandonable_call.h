#pragma once
// A blocking call that nothing can cancel (a name lookup, a proxy lookup),
// run on a thread of its own so that its caller waits for it with a bound and
// can give up on it. A call given up on finishes alone and its result is
// dropped; every other one is joined, so that no thread of a finished call
// is still ending when the process ends. What the call throws goes to the
// log file.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "log/exception_record.h"
#include "platform/steady_event.h"
#include "updater/download/closable.h"

template <class T>
class AbandonableCall : public Closable {
 public:
  // Starts `work` at once. Throws std::system_error when no thread can be
  // made; a `work` that throws gives no result.
  explicit AbandonableCall(std::function<T()> work) : shared_(std::make_shared<Shared>()) {
    thread_ = std::thread([shared = shared_, work = std::move(work)] {
      std::optional<T> result;
      try {
        result = work();
      } catch (...) {
        qlog::RecordCaughtException("a lookup's thread");
      }
      std::lock_guard<std::mutex> guard(shared->lock);
      if (!shared->done.IsSet()) shared->result = std::move(result);
      shared->finished = true;
      shared->done.Set();
    });
  }

  ~AbandonableCall() override {
    bool finished;
    {
      std::lock_guard<std::mutex> guard(shared_->lock);
      finished = shared_->finished;
    }
    if (finished) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  AbandonableCall(const AbandonableCall&) = delete;
  AbandonableCall& operator=(const AbandonableCall&) = delete;

  // The result, or nothing when `deadline` passed or Close() came first.
  std::optional<T> WaitUntil(std::chrono::steady_clock::time_point deadline) {
    // A day stands for no bound at all.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    shared_->done.WaitFor(std::clamp<std::chrono::milliseconds>(left, std::chrono::milliseconds(0), std::chrono::hours(24)));
    std::lock_guard<std::mutex> guard(shared_->lock);
    // Whatever comes later is dropped.
    shared_->done.Set();
    return std::move(shared_->result);
  }

  void Close() override {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->done.Set();
  }

 private:
  // Outlives the caller when the call is given up on.
  struct Shared {
    std::mutex lock;
    platform::SteadyEvent done;
    std::optional<T> result;
    bool finished = false;  // the work has returned
  };
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
