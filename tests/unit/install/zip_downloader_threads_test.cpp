// Releasing the update job while its worker runs: the job's own destructor
// ends the worker before the object starts to come apart.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "updater/install/zip_downloader.h"

namespace {

using namespace std::chrono_literals;

TEST(ZipDownloaderThreads, ReleasedWhileItsWorkerRunsEndsTheWorkerFirst) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zip_downloader_threads_test";
  std::filesystem::create_directories(folder);
  ZipConf conf;
  conf.urlHost = "127.0.0.1:1";
  conf.urlPath = "/update.zip";
  conf.forcedUpdate = 1;
  // Relaxed on purpose: the test must not order the worker's first steps
  // before the release, which is what the job itself has to do.
  std::atomic<bool> closing{false};
  JobEnvironment environment;
  environment.jobFolder = folder;
  environment.closeClient = [&closing] {
    closing.store(true, std::memory_order_relaxed);
    std::this_thread::sleep_for(200ms);
  };
  auto job = std::make_unique<ZipDownloader>(conf, environment, InstallServices{});
  ASSERT_TRUE(job->Start());
  while (!closing.load(std::memory_order_relaxed)) std::this_thread::sleep_for(1ms);
  job.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
