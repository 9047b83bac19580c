/*
 * Tests a Downloader subclass against a scripted local HTTP server, or a host nobody answers on,
 * and check what it reports: the retry and failure callbacks, the captured log records, the files
 * left in a temporary folder and the requests the server saw. Most tests build the job with
 * MakeJob, which wires the Notifications callbacks and a close-client hook, and run it through
 * RunToEnd while stdout is captured. Before checking, they reset the job, so its threads have
 * ended and nothing still writes to the notification fields. SetUp clears the captured records, so
 * each test sees only its own.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scripted_server.h"
#include "test_files.h"
#include "wait_until.h"
#include "tests/unit/log/captured_records.h"
#include "updater/download/downloader.h"
#include "updater/download/job_files.h"

namespace {

using namespace std::chrono_literals;

// Gives Downloader an empty install step, so a verified download goes no further than the package
// file.
class TestJob : public Downloader {
 public:
  using Downloader::Downloader;
  // Ends the job's threads while its callbacks, which point into the fixture, can still be called.
  ~TestJob() override { EndThreads(); }
  void DoInstall() override {}
};

// What the job told its owner.
struct Notifications {
  std::mutex lock;
  std::vector<std::uint32_t> retries;
  int failures = 0;

  // The callbacks run on the job's threads, so each takes the lock; tests read the vectors
  // directly only after the job is gone.
  void Watch(Downloader& job) {
    job.onRetry = [this](std::uint32_t n) {
      std::lock_guard<std::mutex> guard(lock);
      retries.push_back(n);
    };
    job.onFail = [this] {
      std::lock_guard<std::mutex> guard(lock);
      ++failures;
    };
  }

  // Polled from the test thread while the job is still running.
  bool Failed() {
    std::lock_guard<std::mutex> guard(lock);
    return failures > 0;
  }
};

// The texts of the records kept so far that start with `prefix`, and
// whether they went to the log file alone.
std::vector<std::string> RecordsStartingWith(const std::string& prefix, bool* allFileOnly = nullptr) {
  std::vector<std::string> texts;
  // With no matching record the flag stays true.
  if (allFileOnly) *allFileOnly = true;
  for (const captured_records::Record& record : captured_records::Taken()) {
    // rfind with position 0 is a starts-with test.
    if (record.text.rfind(prefix, 0) != 0) continue;
    texts.push_back(record.text);
    if (allFileOnly) *allFileOnly = *allFileOnly && record.reach == qlog::Reach::LogFileOnly;
  }
  return texts;
}

// The Host line of a request.
std::string HostOf(const ScriptedExchange& e) {
  const std::string& request = e.Request();
  // Adding 8 skips "\r\nHost: " (two line-end characters, "Host:" and a space), so start is the
  // first character of the value.
  const std::size_t start = request.find("\r\nHost: ") + 8;
  return request.substr(start, request.find("\r\n", start) - start);
}

class Downloader_ : public testing::Test {
 protected:
  std::unique_ptr<TestJob> MakeJob(const std::string& host, const std::string& path, const std::string& md5,
                                   bool forced = false, TransferSettings settings = {}) {
    // Each client closing records how many requests the server had seen by then;
    // requestsAtClosing_ counts none unless a test replaces it.
    JobEnvironment environment{folder_.JobFolder(), [this] { clientClosings_.push_back(requestsAtClosing_()); },
                               std::move(settings)};
    auto job = std::make_unique<TestJob>(md5, AddressAt(host, path), forced, std::move(environment));
    notifications_.Watch(*job);
    return job;
  }

  // The job has no notification for success: the owner polls.
  void WaitForEnd(TestJob& job) { WaitUntil([&] { return job.downloaded || notifications_.Failed(); }); }

  // A missing part counts as zero bytes, so this is false until every one of the kSegmentCount
  // parts exists and holds at least `bytes`.
  bool PartsHold(std::uint64_t bytes) const {
    for (int i = 0; i < kSegmentCount; ++i) {
      if (CHttpDownload::GetPartSize(folder_.File("update.td" + std::to_string(i))) < bytes) return false;
    }
    return true;
  }

  void SetUp() override { captured_records::Clear(); }

  // Runs the job to its end: a verified package or the final failure.
  void RunToEnd(TestJob& job) {
    // The job's console output is captured and then dropped.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(job.Start());
    WaitForEnd(job);
    testing::internal::GetCapturedStdout();
  }

  TempFolder folder_;
  Notifications notifications_;
  // Read when the job closes its client.
  std::function<std::size_t()> requestsAtClosing_ = [] { return std::size_t{0}; };
  std::vector<std::size_t> clientClosings_;
};

// No server answers, so every attempt fails: onRetry gets the zero-based numbers 0 to 9, onFail
// fires once, and the package left from an earlier run is removed.
TEST_F(Downloader_, TenFailedAttemptsAreReportedThenGivenUp) {
  WriteWholeFile(folder_.File(kPackageName), "old package");
  auto job = MakeJob(UnusedHost(), "/p.zip", "x");
  RunToEnd(*job);
  // Resetting the job ends its threads before the notifications are read.
  job.reset();
  EXPECT_EQ(notifications_.retries, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(notifications_.failures, 1);
  EXPECT_FALSE(FileExists(folder_.File(kPackageName)));
}

TEST_F(Downloader_, JobWithoutAFolderFailsAtOnceAndLeavesTheWorkingFolderAlone) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  // With the working folder set to the job folder, a job that fell back on relative paths would
  // overwrite the user's file written here.
  std::filesystem::current_path(folder_.JobFolder());
  WriteWholeFile(kPackageName, "the user's own file");
  // A default environment has no job folder; only the closing hook is set, so any call to it would
  // show up.
  JobEnvironment environment;
  environment.closeClient = [this] { clientClosings_.push_back(0); };
  auto job = std::make_unique<TestJob>("x", AddressAt(UnusedHost(), "/p.zip"), true, std::move(environment));
  notifications_.Watch(*job);
  RunToEnd(*job);
  job.reset();
  // The working folder is restored before any expectation is checked.
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(notifications_.retries.empty());
  EXPECT_EQ(notifications_.failures, 1);
  EXPECT_TRUE(clientClosings_.empty());
  EXPECT_EQ(ReadWholeFile(folder_.File(kPackageName)), "the user's own file");
}

TEST_F(Downloader_, RetriesUntilAnAttemptSucceeds) {
  const std::string package = PatternBytes(1003, 8);
  ScriptedServer server([&](ScriptedExchange& e) {
    // Exchanges 0 and 1 fail with 404, so the third attempt is the first one that can succeed; two
    // failed attempts give retries 0 and 1.
    if (e.Index() < 2) return scripts::Answer(e, 404, "");
    scripts::ServeRange(e, package);
  });
  auto job = MakeJob(server.Host(), "/p.zip", Md5Of(package));
  RunToEnd(*job);
  EXPECT_TRUE(job->downloaded);
  job.reset();
  EXPECT_EQ(notifications_.retries, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(notifications_.failures, 0);
  EXPECT_EQ(ReadWholeFile(folder_.File(kPackageName)), package);
}

TEST_F(Downloader_, EachFailedAttemptAndTheVerifiedEndLeaveARecordInTheLogFileOnly) {
  const std::string package = PatternBytes(1003, 8);
  ScriptedServer server([&](ScriptedExchange& e) {
    // Exchange 0 fails the probe with 500, and exchange 1 sends a status line that is not HTTP;
    // the third attempt succeeds, hence "3 attempts".
    if (e.Index() == 0) return scripts::Answer(e, 500, "");
    if (e.Index() == 1) {
      e.Send("ICY 200 OK\r\n\r\n");
      return;
    }
    scripts::ServeRange(e, package);
  });
  auto job = MakeJob(server.Host(), "/p.zip", Md5Of(package));
  RunToEnd(*job);
  EXPECT_TRUE(job->downloaded);
  job.reset();
  const std::string url = "http://" + server.Host() + "/p.zip";
  bool fileOnly = false;
  EXPECT_EQ(RecordsStartingWith("download attempt", &fileOnly),
            (std::vector<std::string>{"download attempt 1 of 10 failed: the server answered 500 to the probe of " + url,
                                      "download attempt 2 of 10 failed: the server sent no HTTP response to the "
                                      "probe of " + url}));
  EXPECT_TRUE(fileOnly);
  const std::vector<std::string> ends = RecordsStartingWith("download verified: ", &fileOnly);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(fileOnly);
  // Only the size and the attempt count are fixed; the time and the rate vary from run to run.
  EXPECT_EQ(ends[0].rfind("download verified: 1003 bytes in ", 0), 0u);
  EXPECT_NE(ends[0].find(" KiB/s on average, 3 attempts"), std::string::npos) << ends[0];
}

TEST_F(Downloader_, GivingUpNamesTheLastCause) {
  auto job = MakeJob(UnusedHost(), "/p.zip", "x");
  RunToEnd(*job);
  job.reset();
  bool fileOnly = false;
  const std::vector<std::string> attempts = RecordsStartingWith("download attempt", &fileOnly);
  ASSERT_EQ(attempts.size(), 10u);
  EXPECT_EQ(attempts[9].rfind("download attempt 10 of 10 failed: the probe of http://", 0), 0u) << attempts[9];
  const std::vector<std::string> ends = RecordsStartingWith("download failed after ", &fileOnly);
  EXPECT_TRUE(fileOnly);
  ASSERT_EQ(ends.size(), 1u);
  // The same cause as the last attempt's.
  EXPECT_EQ(ends[0].substr(ends[0].find(": ")), attempts[9].substr(attempts[9].find(": ")));
  EXPECT_EQ(ends[0].rfind("download failed after 10 attempts: ", 0), 0u);
  // What the debugger output carried before stays as it was.
  EXPECT_EQ(RecordsStartingWith("probe of http://").size(), 10u);
}

TEST_F(Downloader_, AnExceptionOnAThreadIsRecordedBeforeTheThreadEnds) {
  // Guarded catches what the function throws and records "<name> ended by an exception:
  // <message>"; joining the thread makes the record exist before it is read.
  std::thread(Guarded("the test's thread", [] { throw std::runtime_error("boom"); })).join();
  // A thrown int has no message, so the record uses the text for an exception of unknown type.
  std::thread(Guarded("another thread", [] { throw 7; })).join();
  bool fileOnly = false;
  EXPECT_EQ(RecordsStartingWith("the test's thread", &fileOnly),
            std::vector<std::string>{"the test's thread ended by an exception: boom"});
  EXPECT_TRUE(fileOnly);
  EXPECT_EQ(RecordsStartingWith("another thread"),
            std::vector<std::string>{"another thread ended by an exception: an exception of unknown type"});
}

TEST_F(Downloader_, RedirectsAreFollowedWithoutCounting) {
  const std::string package = PatternBytes(1003, 8);
  ScriptedServer server([&](ScriptedExchange& e) {
    // /a answers with a relative Location and /b with an absolute one on the same host, so the
    // third request must be the first to ask for /c.
    if (e.Request().rfind("GET /a ", 0) == 0) return scripts::Answer(e, 302, "Location: /b\r\n");
    if (e.Request().rfind("GET /b ", 0) == 0) return scripts::Answer(e, 301, "Location: http://" + HostOf(e) + "/c\r\n");
    scripts::ServeRange(e, package);
  });
  auto job = MakeJob(server.Host(), "/a", Md5Of(package));
  RunToEnd(*job);
  EXPECT_TRUE(job->downloaded);
  job.reset();
  // Redirects that lead to a package are not failed attempts, so onRetry is never called.
  EXPECT_TRUE(notifications_.retries.empty());
  const auto requests = server.Requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[2].rfind("GET /c HTTP/1.1\r\n", 0), 0u);
}

TEST_F(Downloader_, EndlessRedirectsCountAsFailedAttempts) {
  // Every request is redirected to itself, so no attempt can finish.
  ScriptedServer server([](ScriptedExchange& e) { scripts::Answer(e, 302, "Location: /p.zip\r\n"); });
  auto job = MakeJob(server.Host(), "/p.zip", "x");
  RunToEnd(*job);
  job.reset();
  EXPECT_EQ(notifications_.retries, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(notifications_.failures, 1);
  // Each counted attempt: the first probe and ten redirects followed.
  EXPECT_EQ(server.Requests().size(), 110u);
}

TEST_F(Downloader_, ForcedJobClosesTheClientBeforeItsFirstRequest) {
  for (const bool forced : {false, true}) {
    // The loop runs the same download once unforced and once forced.
    SCOPED_TRACE(forced);
    const std::string package = PatternBytes(1003, 8);
    ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, package); });
    clientClosings_.clear();
    // Captures this iteration's server, which outlives the job because the job is reset inside the
    // loop.
    requestsAtClosing_ = [&server] { return server.Requests().size(); };
    auto job = MakeJob(server.Host(), "/p.zip", Md5Of(package), forced);
    RunToEnd(*job);
    job.reset();
    // A forced job closes the client exactly once, before the server has seen any request; an
    // unforced job never closes it.
    EXPECT_EQ(clientClosings_, forced ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
  }
}

// Segment answers wait until the test lets them go.
class Gate {
 public:
  // Sets the flag under the lock, so a waiter cannot miss it between its check and its wait.
  void Open() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    changed_.notify_all();
  }
  // Returns as soon as the gate is open, or after 30 seconds anyway, so a test that never opens it
  // cannot hang forever.
  void Pass() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait_for(guard, 30s, [this] { return open_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Each part resumes at its segment start plus its size: 0+100, 250+0, 500+250 and 750+30; the
// probe asks from 0.
TEST_F(Downloader_, ResumesThePartFilesOfAnEarlierRun) {
  const std::string package = PatternBytes(1003, 11);
  // Parts of 100, 0 (missing), 250 and 30 bytes of the segments at 0, 250, 500, 750.
  WriteWholeFile(folder_.File("update.td0"), package.substr(0, 100));
  WriteWholeFile(folder_.File("update.td2"), package.substr(500, 250));
  WriteWholeFile(folder_.File("update.td3"), package.substr(750, 30));
  Gate gate;
  ScriptedServer server([&](ScriptedExchange& e) {
    // Exchange 0 is the probe and passes at once; every segment answer is held at the gate.
    if (e.Index() > 0) gate.Pass();
    scripts::ServeRange(e, package);
  });
  auto job = MakeJob(server.Host(), "/p.zip", Md5Of(package));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(job->Start());
  // All five requests are in while no segment data has been sent, so the received count can only
  // come from the part files: 100+0+250+30 = 380.
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 5; }));
  EXPECT_EQ(job->GetState().received, 380u);
  gate.Open();
  WaitForEnd(*job);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(job->downloaded);
  EXPECT_EQ(ReadWholeFile(folder_.File(kPackageName)), package);
  std::multiset<std::uint64_t> starts;
  for (const std::string& request : server.Requests()) starts.insert(std::stoull(request.substr(request.find("bytes=") + 6)));
  EXPECT_EQ(starts, (std::multiset<std::uint64_t>{0, 100, 250, 750, 780}));
}

TEST_F(Downloader_, DestroyingTheJobEndsItsThreadsAndKeepsThePartsForTheNextRun) {
  const std::string package = PatternBytes(1003, 12);
  {
    // The probe gets the whole range, then each segment gets 10 bytes and is held open until the
    // client closes it.
    ScriptedServer stalling([&](ScriptedExchange& e) {
      if (e.Index() == 0) return scripts::ServeRange(e, package);
      scripts::Answer(e, 206, "", package.substr(e.RangeStart(), 10));
      e.WaitForClientClose();
    });
    TransferSettings patient;
    // A long stall limit keeps the held connections from being treated as failed attempts while
    // the test waits.
    patient.timings.stallLimit = 1h;
    auto job = MakeJob(stalling.Host(), "/p.zip", Md5Of(package), false, patient);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(job->Start());
    EXPECT_TRUE(WaitUntil([&] { return PartsHold(10); }));
    // Destroying the job mid-attempt ends its threads without a retry or a failure and records
    // only that it stopped.
    job.reset();
    testing::internal::GetCapturedStdout();
  }
  EXPECT_TRUE(notifications_.retries.empty());
  EXPECT_EQ(notifications_.failures, 0);
  EXPECT_EQ(RecordsStartingWith("download "), std::vector<std::string>{"download stopped during attempt 1"});
  // Each of the four parts keeps the 10 bytes it received.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CHttpDownload::GetPartSize(folder_.File("update.td" + std::to_string(i))), 10u);

  ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, package); });
  // A new job in the same folder resumes from those parts and finishes with the whole package.
  auto next = MakeJob(server.Host(), "/p.zip", Md5Of(package));
  RunToEnd(*next);
  EXPECT_TRUE(next->downloaded);
  EXPECT_EQ(ReadWholeFile(folder_.File(kPackageName)), package);
}

}  // namespace
