/*
 * Runs MD5 on a helper thread one block at a time. Add hands a block over under the lock once the
 * previous one is done, and the worker digests it outside the lock, then clears pending_. Finish
 * waits for the last block before finalising. Without a worker, each block is digested on the
 * caller's thread.
 */
#include "updater/download/background_digest.h"

#include <system_error>

#include "updater/download/transfer_settings.h"

namespace {

void Digest(MD5_CTX& md5, const char* data, std::size_t count) {
  md5.Update(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::uint32_t>(count));
}

}  // namespace

BackgroundDigest::BackgroundDigest(const MD5_CTX& start) : md5_(start) {
  try {
    // If the thread cannot start, worker_ stays unjoinable and Add digests inline.
    worker_ = std::thread(Guarded("the merge's digest thread", [this] { Work(); }));
  } catch (const std::system_error&) {
    // Slower, same digest.
  }
}

BackgroundDigest::~BackgroundDigest() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Set under the lock so the worker's wait sees it; a block still pending is digested first,
    // since Work returns only when pending_ is false.
    quit_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void BackgroundDigest::WaitUntilIdle(std::unique_lock<std::mutex>& guard) {
  changed_.wait(guard, [this] { return !pending_; });
}

void BackgroundDigest::Add(const char* data, std::size_t count) {
  if (!worker_.joinable()) return Digest(md5_, data, count);
  std::unique_lock<std::mutex> guard(lock_);
  // Keeps one block in flight: the previous block must be fully digested before data_ is replaced.
  WaitUntilIdle(guard);
  data_ = data;
  count_ = count;
  pending_ = true;
  changed_.notify_all();
}

std::string BackgroundDigest::Finish() {
  {
    std::unique_lock<std::mutex> guard(lock_);
    WaitUntilIdle(guard);
  }
  std::uint8_t digest[16];
  // Runs only once the worker is idle, so the two threads never touch md5_ at the same time.
  md5_.Final(digest);
  return DigestToText(digest);
}

void BackgroundDigest::Work() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    changed_.wait(guard, [this] { return pending_ || quit_; });
    if (!pending_) return;
    // Released while digesting so that Add and Finish can take the lock and wait on changed_ in
    // the meantime.
    guard.unlock();
    Digest(md5_, data_, count_);
    guard.lock();
    pending_ = false;
    changed_.notify_all();
  }
}
