#include "unpack/package_staging.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace unpack {

namespace {

// Written staging files waiting for Finish. Making a file durable is a wait
// for the disk, not work for a core: many of them are in flight at once, and
// the disk takes them together.
struct Written {
  std::unique_ptr<StagedFile> file;
  std::size_t index = 0;
};

class StagingRun {
 public:
  StagingRun(const ArchiveBytes& bytes, const std::vector<PlannedFile>& files,
             const std::vector<RelativePath>& stagingPaths, ApplyDisk& disk)
      : bytes_(bytes), files_(files), stagingPaths_(stagingPaths), disk_(disk) {}

  // Takes files one by one and writes them until all are written or one has failed.
  void Write() {
    std::size_t index = 0;
    try {
      EntryDataCopier copier;
      while (!stop_.load()) {
        index = next_.fetch_add(1);
        if (index >= files_.size()) return;
        const PlannedFile& planned = files_[index];
        auto staged = disk_.CreateStaged(stagingPaths_[index], planned.attributes, planned.data.size);
        if (!staged) {
          Fail(ApplyFault::kWriteFailed, index);
          return;
        }
        const ApplyFault fault = copier.Copy(bytes_, planned.data, *staged);
        if (fault != ApplyFault::kNone) {
          Fail(fault, index);
          return;
        }
        Hand(Written{std::move(staged), index});
      }
    } catch (...) {
      // Out of memory, most likely: nothing may escape a thread.
      Fail(ApplyFault::kWriteFailed, std::min(index, files_.size() - 1));
    }
  }

  // Finishes written files until the writers are done and none is left.
  void Finish() {
    for (;;) {
      Written written;
      {
        std::unique_lock<std::mutex> hold(lock_);
        ready_.wait(hold, [this] { return !queue_.empty() || writersDone_; });
        if (queue_.empty()) return;
        written = std::move(queue_.front());
        queue_.pop_front();
        room_.notify_one();
      }
      FinishOne(written);
    }
  }

  void WritersDone() {
    std::lock_guard<std::mutex> hold(lock_);
    writersDone_ = true;
    ready_.notify_all();
  }

  StagingFault Result() const { return fault_; }

  // Without finishing threads, each writer finishes its own files.
  void FinishInline() { finishInline_ = true; }

 private:
  // Open files are few at a time: each holds a handle.
  static constexpr std::size_t kMostWaiting = 64;

  void Hand(Written written) {
    if (finishInline_) {
      FinishOne(written);
      return;
    }
    std::unique_lock<std::mutex> hold(lock_);
    room_.wait(hold, [this] { return queue_.size() < kMostWaiting; });
    queue_.push_back(std::move(written));
    ready_.notify_one();
  }

  void FinishOne(Written& written) {
    if (!written.file->Finish(files_[written.index].times)) Fail(ApplyFault::kWriteFailed, written.index);
  }

  void Fail(ApplyFault fault, std::size_t index) {
    std::lock_guard<std::mutex> hold(lock_);
    if (fault_.fault == ApplyFault::kNone) fault_ = StagingFault{fault, index};
    stop_.store(true);
  }

  const ArchiveBytes& bytes_;
  const std::vector<PlannedFile>& files_;
  const std::vector<RelativePath>& stagingPaths_;
  ApplyDisk& disk_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<Written> queue_;
  bool writersDone_ = false;
  bool finishInline_ = false;
  StagingFault fault_;
};

// Starts up to `count` threads running `body`; fewer when the system has no more to give.
template <typename Body>
void StartThreads(std::vector<std::thread>& threads, std::size_t count, Body body) {
  for (std::size_t k = 0; k < count; ++k) {
    try {
      threads.emplace_back(body);
    } catch (...) {
      return;
    }
  }
}

}  // namespace

StagingFault StageFiles(const ArchiveBytes& bytes, const std::vector<PlannedFile>& files,
                        const std::vector<RelativePath>& stagingPaths, ApplyDisk& disk, const StagingThreads& threads) {
  if (files.empty()) return {};
  StagingRun run(bytes, files, stagingPaths, disk);
  std::vector<std::thread> finishers;
  StartThreads(finishers, std::min<std::size_t>(threads.finishers, files.size()), [&run] { run.Finish(); });
  if (finishers.empty()) run.FinishInline();
  std::vector<std::thread> writers;
  StartThreads(writers, std::min<std::size_t>(threads.writers, files.size()) - 1, [&run] { run.Write(); });
  run.Write();  // the calling thread is one of the writers
  for (std::thread& thread : writers) thread.join();
  run.WritersDone();
  for (std::thread& thread : finishers) thread.join();
  return run.Result();
}

}  // namespace unpack
