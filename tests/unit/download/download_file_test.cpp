/*
 * Runs CHttpDownload::DownloadFile against a ScriptedServer that answers each request by script:
 * request 0 is the probe and the rest are range requests for the segments. A success leaves only
 * the verified package in the job folder. Failures after the segments start generally remove the
 * part files, reset the received count and record a DownloadCause, while a failed probe and an
 * outside Stop keep the parts. The fixture captures standard output around each call and keeps the
 * address, because a redirect rewrites it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "scripted_server.h"
#include "test_files.h"
#include "wait_until.h"
#include "updater/download/download_result.h"
#include "updater/download/http_download.h"
#include "updater/download/job_files.h"

namespace {

using namespace download_result;
using namespace std::chrono_literals;

// Short deadlines for the cases where the watchdog has to act; every other
// case keeps the real ones, so that a slow machine never trips it.
TransferSettings QuickWatchdog() {
  TransferSettings settings;
  // The watchdog looks for a first chunk after 100 ms and ends an attempt after 500 ms without
  // data.
  settings.timings.firstChunkLook = 100ms;
  settings.timings.stallLimit = 500ms;
  return settings;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Range starts of the requests after the probe.
std::multiset<std::uint64_t> SegmentStarts(const ScriptedServer& server) {
  std::multiset<std::uint64_t> starts;
  const auto requests = server.Requests();
  for (std::size_t i = 1; i < requests.size(); ++i) {
    // Every request after the probe has a Range header; 13 is the length of "Range: bytes=", and
    // stoull stops at the dash, so only the start is read.
    const std::size_t at = requests[i].find("Range: bytes=");
    starts.insert(std::stoull(requests[i].substr(at + 13)));
  }
  return starts;
}

class DownloadFile_ : public testing::Test {
 protected:
  // A fresh CHttpDownload on the fixture's job folder for each call.
  int Download(const std::string& host, const std::string& expectedMd5, TransferSettings settings = {}) {
    CHttpDownload http(folder_.JobFolder(), std::move(settings));
    return Download(http, host, expectedMd5);
  }

  int Download(CHttpDownload& http, const std::string& host, const std::string& expectedMd5) {
    address_ = AddressAt(host, "/p.zip");
    state_.expectedMd5 = expectedMd5;
    // Captured so the download's printing stays out of the test log and can be read from printed_.
    testing::internal::CaptureStdout();
    const int result = http.DownloadFile(address_, state_);
    printed_ = testing::internal::GetCapturedStdout();
    return result;
  }

  TempFolder folder_;
  DownloadState state_;
  HttpAddress address_;
  std::string printed_;
};

TEST_F(DownloadFile_, LeavesTheVerifiedPackageAsUpdateZip) {
  const struct {
    std::size_t size;
    bool upperCaseDigest;
    std::multiset<std::uint64_t> starts;
  } cases[] = {
      {1003, false, {0, 250, 500, 750}},
      {(1u << 20) + 3, true, {0, 262144, 524288, 786432}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string package = PatternBytes(c.size, 9);
    std::string digest = Md5Of(package);
    // An upper-case expected digest still passes, so the digest compare ignores hex case.
    if (c.upperCaseDigest) std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
    ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, package); });
    ASSERT_EQ(Download(server.Host(), digest), kDownloadOk);
    EXPECT_EQ(ReadWholeFile(folder_.File(kPackageName)), package);
    EXPECT_EQ(FilesIn(folder_.JobFolder()), std::vector<std::string>{kPackageName});
    EXPECT_EQ(state_.total, c.size);
    // jobFile names the merge target even though only the package is left afterwards.
    EXPECT_EQ(state_.jobFile, folder_.File(kMergeTargetName));
    EXPECT_EQ(SegmentStarts(server), c.starts);
    // Removed so the next case starts with an empty folder.
    RemoveFile(folder_.File(kPackageName));
  }
}

TEST_F(DownloadFile_, FailedAttemptsLeaveNoFilesForgetTheProgressAndNameTheirCause) {
  const std::string package = PatternBytes(1003, 4);
  std::string corrupted = package;
  // One flipped bit keeps the length, so only the digest check can catch it.
  corrupted[600] ^= 1;
  const std::string shorter = package.substr(0, 900);
  const struct {
    const char* name;
    ScriptedServer::Script script;
    int result;
    CauseKind kind;
    TransferSettings settings;
  } cases[] = {
      {"wrong bytes", [&](ScriptedExchange& e) { scripts::ServeRange(e, corrupted); }, kDigestMismatch,
       CauseKind::DigestMismatch, {}},
      {"fewer bytes than the probe announced",
       [&](ScriptedExchange& e) {
         // The probe promises 1003 bytes but segments are served from 900, so the last segment,
         // from 750, comes up short.
         if (e.Index() == 0) return scripts::Answer(e, 206, "Content-Range: bytes 0-1002/1003\r\n");
         scripts::ServeRange(e, shorter);
       },
       kShortPart, CauseKind::ShortPart, {}},
      {"a segment refused",
       [&](ScriptedExchange& e) {
         // Only the segment starting at 500 gets 503; the probe and the other segments are served.
         if (e.Index() > 0 && e.RangeStart() == 500) return scripts::Answer(e, 503, "");
         scripts::ServeRange(e, package);
       },
       kSegmentRefused, CauseKind::SegmentRefused, {}},
      {"segments stall after a few bytes",
       [&](ScriptedExchange& e) {
         if (e.Index() == 0) return scripts::ServeRange(e, package);
         // Ten bytes, then the connection stays open and silent, so only the watchdog can end the
         // attempt.
         scripts::Answer(e, 206, "", package.substr(e.RangeStart(), 10));
         e.WaitForClientClose();
       },
       kStalled, CauseKind::Stalled, QuickWatchdog()},
      {"no body ever",
       [&](ScriptedExchange& e) {
         if (e.Index() == 0) return scripts::ServeRange(e, package);
         // Headers but no body at all, which only the first-chunk look can catch.
         scripts::Answer(e, 206, "");
         e.WaitForClientClose();
       },
       kStalled, CauseKind::Stalled, QuickWatchdog()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    CHttpDownload http(folder_.JobFolder(), c.settings);
    EXPECT_EQ(Download(http, server.Host(), Md5Of(package)), c.result);
    EXPECT_EQ(http.LastFailure().kind, c.kind);
    EXPECT_EQ(FilesIn(folder_.JobFolder()), std::vector<std::string>{});
    // The progress is reset so that a later attempt does not count the discarded bytes.
    EXPECT_EQ(state_.received, 0u);
  }
}

TEST_F(DownloadFile_, DigestMismatchNamesBothDigests) {
  const std::string package = PatternBytes(1003, 4);
  ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, package); });
  CHttpDownload http(folder_.JobFolder());
  // A digest of the right length that does not match this package.
  const std::string expected(32, 'a');
  EXPECT_EQ(Download(http, server.Host(), expected), kDigestMismatch);
  EXPECT_EQ(CauseText(http.LastFailure()), "the package's MD5 is " + Md5Of(package) + ", expected " + expected);
}

// A server that claims a huge package, then closes after a few bytes of each
// range, never makes the updater write more than it sent.
TEST_F(DownloadFile_, HostileLengthsNeverFillTheDisk) {
  const struct {
    const char* name;
    std::string total;
    int result;
  } cases[] = {
      {"more than a large volume holds", "4000000000000", kNoRoom},
      {"more than any volume holds", "4611686018427387904", kNoRoom},
      {"room enough, but the bytes never come", "4000000", kShortPart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([&](ScriptedExchange& e) {
      // Each answer claims ten bytes from the asked start out of c.total, and ten bytes are all
      // that ever come.
      const std::string range = std::to_string(e.RangeStart()) + "-" + std::to_string(e.RangeStart() + 9);
      scripts::Answer(e, 206, "Content-Range: bytes " + range + "/" + c.total + "\r\n", std::string(10, 'h'));
    });
    CHttpDownload http(folder_.JobFolder());
    EXPECT_EQ(Download(http, server.Host(), "x"), c.result);
    EXPECT_EQ(FilesIn(folder_.JobFolder()), std::vector<std::string>{});
    // No room is judged from the probe's total against the free space, before any segment is asked
    // for.
    if (c.result == kNoRoom) {
      // Not a single segment asked.
      EXPECT_EQ(server.Requests().size(), 1u);
      const DownloadCause cause = http.LastFailure();
      EXPECT_EQ(std::to_string(cause.expected), c.total);
      // received holds the free bytes of the volume, below the claimed size.
      EXPECT_LT(cause.received, cause.expected);
      EXPECT_EQ(cause.file, folder_.JobFolder());
    }
  }
}

// The other segments are held by their server and the watchdog waits an
// hour: only the failure itself can end the attempt.
TEST_F(DownloadFile_, PartThatCannotBeWrittenEndsTheAttemptAtOnce) {
  const std::string package = PatternBytes(1003, 6);
  const std::filesystem::path part2 = folder_.File("update.td2");
  const struct {
    const char* name;
    std::function<bool()> arrange;  // false: not possible here
    std::vector<std::string> left;
  } cases[] = {
      {"a folder in its place",
       [&] { return std::filesystem::create_directories(part2 / "inside"); }, {"update.td2"}},
      {"a full disk",
       [&] {
         std::error_code error;
         std::filesystem::create_symlink("/dev/full", part2, error);
         return !error && std::filesystem::exists("/dev/full", error);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.arrange()) {
      std::cout << "skipped: " << c.name << " cannot be made on this system\n";
      continue;
    }
    ScriptedServer server([&](ScriptedExchange& e) {
      // Only the probe and the segment from 500, which writes update.td2, are served whole; the
      // others send ten bytes and hang.
      if (e.Index() == 0 || e.RangeStart() == 500) return scripts::ServeRange(e, package);
      scripts::Answer(e, 206, "", package.substr(e.RangeStart(), 10));
      e.WaitForClientClose();
    });
    TransferSettings settings;
    // An hour's stall limit keeps the watchdog from ending the attempt first.
    settings.timings.stallLimit = 1h;
    CHttpDownload http(folder_.JobFolder(), settings);
    EXPECT_EQ(Download(http, server.Host(), Md5Of(package)), kPartNotWritten);
    const DownloadCause cause = http.LastFailure();
    EXPECT_EQ(cause.file, part2);
    EXPECT_TRUE(cause.error);
    // With the symlink the part is gone and the error is a full disk; a folder holding a file
    // cannot be removed, so it is left.
    if (c.left.empty()) {
      EXPECT_EQ(cause.error, std::errc::no_space_on_device);
      EXPECT_NE(CauseText(cause).find(": disk full: "), std::string::npos) << CauseText(cause);
    }
    EXPECT_EQ(FilesIn(folder_.JobFolder()), c.left);
    EXPECT_EQ(state_.received, 0u);
    // Cleared so the next case can put its own thing in place of the part.
    std::filesystem::remove_all(part2);
  }
}

TEST_F(DownloadFile_, TinyPackageHasNoPartsForItsEmptySegments) {
  const std::string tiny = "abc";
  ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, tiny); });
  // Three bytes over four segments leave segments with no bytes and so no part files, and the
  // merge fails.
  EXPECT_EQ(Download(server.Host(), Md5Of(tiny)), kPartNotMerged);
  EXPECT_EQ(FilesIn(folder_.JobFolder()), std::vector<std::string>{});
}

TEST_F(DownloadFile_, SegmentAnsweredForAnotherRangeFailsTheAttempt) {
  const std::string package = PatternBytes(1003, 4);
  ScriptedServer server([&](ScriptedExchange& e) {
    // A cache that sends the whole package as a "partial" answer to segment 1.
    if (e.Index() > 0 && e.RangeStart() == 250) return scripts::Answer(e, 206, "Content-Range: bytes 0-1002/1003\r\n", package);
    scripts::ServeRange(e, package);
  });
  EXPECT_EQ(Download(server.Host(), Md5Of(package)), kWrongRange);
  EXPECT_EQ(FilesIn(folder_.JobFolder()), std::vector<std::string>{});
}

TEST_F(DownloadFile_, FailedProbeKeepsEarlierPartsAndProgress) {
  ScriptedServer server([](ScriptedExchange& e) { scripts::Answer(e, 404, ""); });
  // A part and progress from an earlier attempt; a failed probe touches neither.
  WriteWholeFile(folder_.File("update.td0"), "earlier");
  state_.received = 7;
  EXPECT_EQ(Download(server.Host(), "x"), kProbeFailed);
  EXPECT_EQ(ReadWholeFile(folder_.File("update.td0")), "earlier");
  EXPECT_EQ(state_.received, 7u);
  // Only the probe was sent.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(DownloadFile_, RedirectRewritesTheTarget) {
  ScriptedServer server([](ScriptedExchange& e) { scripts::Answer(e, 302, "Location: /moved/q.zip\r\n"); });
  EXPECT_EQ(Download(server.Host(), "x"), kRedirected);
  // The Location path replaces the address's path and keeps its host.
  EXPECT_EQ(AbsoluteUrl(address_), "http://" + server.Host() + "/moved/q.zip");
}

TEST_F(DownloadFile_, PackageThatCannotTakeItsNameFailsTheAttempt) {
  const std::string package = PatternBytes(1003, 2);
  ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, package); });
  // A folder of that name, with something inside, can be neither removed nor replaced.
  std::filesystem::create_directories(folder_.File(kPackageName) / "inside");
  EXPECT_EQ(Download(server.Host(), Md5Of(package)), kRenameFailed);
  // The folder is the only entry left; the parts and the merge target are removed.
  EXPECT_EQ(FilesIn(folder_.JobFolder()), std::vector<std::string>{kPackageName});
}

TEST_F(DownloadFile_, ThreadThatCannotStartFailsTheAttempt) {
  const std::string package = PatternBytes(1003, 2);
  // Segment threads are made first, then the watchdog.
  for (const int failingCall : {3, 5}) {
    SCOPED_TRACE(failingCall);
    ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, package); });
    TransferSettings settings;
    int calls = 0;
    settings.startThread = [&calls, failingCall](std::function<void()> body) {
      // std::thread reports a thread it cannot start with this same system_error.
      if (++calls == failingCall) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      return std::thread(std::move(body));
    };
    EXPECT_EQ(Download(server.Host(), Md5Of(package), settings), kThreadNotCreated);
    EXPECT_FALSE(FileExists(folder_.File(kMergeTargetName)));
    EXPECT_FALSE(FileExists(folder_.File(kPackageName)));
  }
}

TEST_F(DownloadFile_, StoppedFromOutsideReturnsAndKeepsThePartFiles) {
  const std::string package = PatternBytes(1003, 6);
  ScriptedServer server([&](ScriptedExchange& e) {
    if (e.Index() == 0) return scripts::ServeRange(e, package);
    scripts::Answer(e, 206, "", package.substr(e.RangeStart(), 10));
    e.WaitForClientClose();
  });
  TransferSettings settings;
  settings.timings.stallLimit = 1h;
  CHttpDownload http(folder_.JobFolder(), settings);
  std::thread stopper([&] {
    // Waits until every part holds its ten bytes, so Stop arrives while every segment is stuck.
    WaitUntil([&] {
      for (int i = 0; i < kSegmentCount; ++i) {
        if (CHttpDownload::GetPartSize(folder_.File("update.td" + std::to_string(i))) < 10) return false;
      }
      return true;
    });
    // Stop from another thread makes DownloadFile return kStopped.
    http.Stop();
  });
  EXPECT_EQ(Download(http, server.Host(), Md5Of(package)), kStopped);
  stopper.join();
  for (int i = 0; i < kSegmentCount; ++i) {
    // Each part keeps exactly the ten bytes its segment got, from its own start i * 250.
    EXPECT_EQ(ReadWholeFile(folder_.File("update.td" + std::to_string(i))), package.substr(i * 250, 10)) << i;
  }
  EXPECT_FALSE(FileExists(folder_.File(kMergeTargetName)));
}

}  // namespace
