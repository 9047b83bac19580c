/*
 * Exercises CHttpDownload::SegmentProc for segment 1 of a 3000-byte package against a
 * ScriptedServer whose script plays each HTTP exchange. The fixture's Run resets the shared
 * DownloadState and TransferControl, lays down an optional earlier part file and a "stale" merge
 * target, builds a SegmentTask pointing at both, captures stdout around the call and snapshots the
 * outcome into a SegmentRun. The segment and the test thread share state_ and control_, and one
 * test reads state_.received under control_.transferLock while the server holds back its answer.
 * Cases cover resuming, whole-package answers, the ways a transfer ends, refused heads, closing
 * from our side, an unwritable part file and Content-Range checks.
 */
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>

#include "scripted_server.h"
#include "test_files.h"
#include "wait_until.h"
#include "updater/download/http_download.h"
#include "updater/download/job_files.h"

namespace {

using namespace std::chrono_literals;

// Snapshot of one Run, taken after SegmentProc returned; tests compare this rather than the live
// fixture state.
struct SegmentRun {
  SegmentResult result = SegmentResult::Stopped;
  std::optional<DownloadCause> cause;  // what the segment ended its attempt with
  bool attemptEnded = false;           // the other connections were closed
  // Everything SegmentProc wrote to stdout; tests match it whole or by prefix.
  std::string printed;
  std::string part;  // the part file afterwards
  // Taken from task.written; in the resume test it equals the whole part size, earlier bytes
  // included.
  std::uint64_t written = 0;
  // state_.received after the call; Run zeroes it first, so it counts only this run: earlier part
  // bytes are included, while skipped bytes and bytes that could not be kept are not.
  std::uint64_t received = 0;
  // part is read only when this is true, so part stays empty when the file is missing or is a
  // directory.
  bool partExists = false;
  // The merge target is written as "stale" before each run, so false means the segment removed it,
  // as with a 416 answer.
  bool jobFileExists = false;
};

// Tests that loop over cases call Run many times on one fixture, so Run resets everything a
// previous call could have left.
class SegmentProc_ : public testing::Test {
 protected:
  // Runs segment 1, [start, end), against `host`, with an earlier run's part
  // file when `earlier` is given; the merge target exists beforehand.
  SegmentRun Run(const std::string& host, std::uint64_t start, std::uint64_t end,
                 std::optional<std::string> earlier = std::nullopt) {
    // Removed first so a part file from a previous loop iteration never counts as earlier bytes.
    const std::filesystem::path partFile = PartFileName(state_.jobFile, 1);
    RemoveFile(partFile);
    if (earlier) WriteWholeFile(partFile, *earlier);
    WriteWholeFile(state_.jobFile, "stale");
    // Zeroed so SegmentRun::received reflects only this call.
    state_.received = 0;
    // Reopen and Clear undo a previous CloseAll or recorded cause; without them a later case would
    // start already closing or with a stale cause.
    control_.connections.Reopen();
    control_.failure.Clear();
    SegmentTask task;
    task.address = AddressAt(host, "/p.zip");
    task.start = start;
    task.end = end;
    task.index = 1;
    task.partFile = partFile;
    task.state = &state_;
    task.control = &control_;
    // Capture spans only the SegmentProc call, so no setup output lands in printed.
    testing::internal::CaptureStdout();
    SegmentRun run;
    run.result = CHttpDownload::SegmentProc(task);
    run.printed = testing::internal::GetCapturedStdout();
    // Read after the call, so a cause or closing flag here was set by this segment.
    run.cause = control_.failure.Get();
    run.attemptEnded = control_.connections.IsClosing();
    run.partExists = std::filesystem::is_regular_file(partFile);
    if (run.partExists) run.part = ReadWholeFile(partFile);
    run.written = task.written;
    run.received = state_.received;
    run.jobFileExists = FileExists(state_.jobFile);
    return run;
  }

  // Declared before state_ so it is constructed first; state_ takes its merge target path from it.
  TempFolder folder_;
  DownloadState state_{folder_.File(kMergeTargetName), "", 0, 0};
  TransferControl control_;
  // Seed 5 makes the content reproducible, so tests can slice expected bytes, e.g. substr(1000,
  // 300) as the earlier part of segment [1000, 2000).
  const std::string package_ = PatternBytes(3000, 5);
};

// The server script blocks on release until the test has checked the count, so the check falls
// after the request but before any body byte.
TEST_F(SegmentProc_, ResumesAfterThePartFileAndCountsItFirst) {
  std::promise<void> checked;
  std::shared_future<void> release = checked.get_future().share();
  ScriptedServer server([&](ScriptedExchange& e) {
    release.wait();
    scripts::ServeRange(e, package_);
  });
  std::future<SegmentRun> run = std::async(std::launch::async, [&] {
    // Run goes to its own thread because the main thread must inspect state_ while SegmentProc
    // waits for the held-back answer.
    return Run(server.Host(), 1000, 2000, package_.substr(1000, 300));
  });
  // The earlier bytes count before any body byte arrives.
  ASSERT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }));
  {
    // Taken because the segment thread updates state_.received under this lock.
    std::lock_guard<std::mutex> guard(control_.transferLock);
    EXPECT_EQ(state_.received, 300u);
  }
  checked.set_value();
  const SegmentRun result = run.get();
  // 1300 is the start 1000 plus the 300 earlier bytes; the request is open-ended, with a space
  // before the CRLF.
  EXPECT_NE(server.Requests()[0].find("\r\nRange: bytes=1300- \r\n"), std::string::npos);
  EXPECT_EQ(result.result, SegmentResult::Complete);
  EXPECT_FALSE(result.cause);
  // At least the 1000 bytes of [1000, 2000); more is allowed as long as they match the package at
  // the same offsets.
  ASSERT_GE(result.part.size(), 1000u);
  EXPECT_EQ(result.part, package_.substr(1000, result.part.size()));
  // written and received both equal the whole part size, so the 300 resumed bytes are counted
  // together with the new ones.
  EXPECT_EQ(result.written, result.part.size());
  EXPECT_EQ(result.received, result.part.size());
  EXPECT_GE(control_.activityCount.load(), 1);
}

// The 200 answer ignores Range and sends all 3000 bytes, so the segment must discard what lies
// before its resume point.
TEST_F(SegmentProc_, WholePackageAnswerToARangeSkipsToTheSegmentsStart) {
  ScriptedServer server([&](ScriptedExchange& e) {
    scripts::Answer(e, 200, "Content-Length: " + std::to_string(package_.size()) + "\r\n", package_);
  });
  for (const std::size_t earlier : {0u, 100u}) {
    SCOPED_TRACE(earlier);
    // With earlier 100 the segment asks from 850 and must drop the first 850 bytes of the answer;
    // with 0 it drops 750.
    const SegmentRun result = Run(server.Host(), 750, 1500, package_.substr(750, earlier));
    EXPECT_EQ(result.result, SegmentResult::Complete);
    ASSERT_GE(result.part.size(), 750u);
    EXPECT_EQ(result.part, package_.substr(750, result.part.size()));
    // Skipped bytes are not progress.
    EXPECT_EQ(result.received, result.part.size());
  }
}

// Each case runs segment [0, 100) and names the result, a prefix of the printed text and the least
// part size the script should leave.
TEST_F(SegmentProc_, EndsByTheWayTheTransferEnded) {
  const struct {
    const char* name;
    ScriptedServer::Script script;
    SegmentResult result;
    std::string printedPrefix;
    std::size_t minimumPart;
  } cases[] = {
      {"segment complete while the connection stays open",
       [](ScriptedExchange& e) {
         // 200 bytes for a 100-byte segment, more after a pause, and the server keeps the
         // connection until the client closes it.
         scripts::Answer(e, 206, "", std::string(200, 'b'));
         std::this_thread::sleep_for(100ms);
         e.Send(std::string(50, 'c'));
         e.WaitForClientClose();
       },
       SegmentResult::Complete, "Exception: ", 100},
      {"segment complete at the server's end",
       [](ScriptedExchange& e) { scripts::Answer(e, 206, "", std::string(100, 'b')); }, SegmentResult::Complete, "",
       100},
      {"server closes after a short body",
       [](ScriptedExchange& e) { scripts::Answer(e, 206, "Content-Length: 10\r\n", std::string(10, 'b')); },
       SegmentResult::ShortPart, "", 10},
      {"server closes inside the head",
       [](ScriptedExchange& e) { e.Send("HTTP/1.1 206 Partial Content\r\nContent-Ra"); }, SegmentResult::ShortPart, "",
       0},
      {"a head that never ends",
       [](ScriptedExchange& e) {
         e.Send("HTTP/1.1 206 Partial Content\r\n");
         // Up to 100 KiB of head with no blank line; the loop stops early once Send fails because
         // the client has gone.
         for (int i = 0; i < 100 && e.Send(std::string(1024, 'x')); ++i) {
         }
         e.WaitForClientClose();
       },
       SegmentResult::Failed, "Exception: ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    const SegmentRun result = Run(server.Host(), 0, 100);
    EXPECT_EQ(result.result, c.result);
    // rfind at position 0 checks for a prefix; an empty prefix matches any output, so those cases
    // leave printed unchecked.
    EXPECT_EQ(result.printed.rfind(c.printedPrefix, 0), 0u) << result.printed;
    EXPECT_GE(result.part.size(), c.minimumPart);
    // Every failure ends the whole attempt and names itself as its cause.
    const bool failed = c.result != SegmentResult::Complete;
    EXPECT_EQ(result.attemptEnded, failed);
    ASSERT_EQ(result.cause.has_value(), failed);
    if (failed) {
      EXPECT_EQ(result.cause->segment, 1);
    }
  }
}

// 300 earlier bytes plus 10 new make 310 of the segment's 2000 - 1000 = 1000 bytes.
TEST_F(SegmentProc_, ShortPartNamesWhatCameOfTheSegment) {
  ScriptedServer server([&](ScriptedExchange& e) { scripts::Answer(e, 206, "", package_.substr(1300, 10)); });
  const SegmentRun result = Run(server.Host(), 1000, 2000, package_.substr(1000, 300));
  EXPECT_EQ(result.result, SegmentResult::ShortPart);
  ASSERT_TRUE(result.cause);
  EXPECT_EQ(result.cause->kind, CauseKind::ShortPart);
  EXPECT_EQ(result.cause->expected, 1000u);
  EXPECT_EQ(result.cause->received, 310u);
  EXPECT_EQ(CauseText(*result.cause), "the server ended segment 1 after 310 of its 1000 bytes");
}

// The head arrives with no body, and the server closes after 50 ms.
TEST_F(SegmentProc_, HeadWithoutBodyBytesIsNoActivity) {
  ScriptedServer server([](ScriptedExchange& e) {
    scripts::Answer(e, 206, "");
    std::this_thread::sleep_for(50ms);
  });
  const SegmentRun result = Run(server.Host(), 0, 100);
  EXPECT_EQ(result.result, SegmentResult::ShortPart);
  // The watchdog's first deadline is about the first body byte.
  EXPECT_EQ(control_.activityCount.load(), 0);
}

// Each refusal is checked for its printed line, the status in the cause (-1 where the answer is
// not HTTP at all) and whether the merge target survives; only the 416 case removes it.
TEST_F(SegmentProc_, RefusedHeadWritesNothingAndNamesTheAnswer) {
  const struct {
    const char* name;
    std::string answer;
    std::string printed;
    std::int32_t status;
    bool jobFileKept;
  } cases[] = {
      {"not found", "HTTP/1.1 404 Not Found\r\n\r\nerror page", "Response returned with status code 404\n", 404, true},
      {"server error", "HTTP/1.1 500 Oops\r\n\r\nerror page", "Response returned with status code 500\n", 500, true},
      {"range past the end", "HTTP/1.1 416 No\r\n\r\n", "Response returned with status code 416\n", 416, false},
      {"another protocol", "ICY 200 OK\r\n\r\nmusic", "Invalid response\n", -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([&](ScriptedExchange& e) { e.Send(c.answer); });
    const SegmentRun result = Run(server.Host(), 0, 100);
    EXPECT_EQ(result.result, SegmentResult::RefusedHead);
    EXPECT_EQ(result.printed, c.printed);
    // A refused head creates no part file.
    EXPECT_FALSE(result.partExists);
    EXPECT_EQ(result.jobFileExists, c.jobFileKept);
    ASSERT_TRUE(result.cause);
    EXPECT_EQ(result.cause->kind, CauseKind::SegmentRefused);
    EXPECT_EQ(result.cause->status, c.status);
    EXPECT_EQ(result.cause->address, "http://" + server.Host() + "/p.zip");
  }
}

// The earlier part already holds all 750 bytes of [2250, 3000), so the request starts at the
// segment's end.
TEST_F(SegmentProc_, LastSegmentAlreadyCompleteIsRefusedAndKeepsItsPart) {
  ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, package_); });
  const SegmentRun result = Run(server.Host(), 2250, 3000, package_.substr(2250));
  EXPECT_NE(server.Requests()[0].find("Range: bytes=3000- \r\n"), std::string::npos);
  // Nothing was missing: the refusal is no failure.
  EXPECT_EQ(result.result, SegmentResult::Complete);
  EXPECT_FALSE(result.cause);
  EXPECT_EQ(result.part, package_.substr(2250));
  // As in the 416 case, the merge target is removed.
  EXPECT_FALSE(result.jobFileExists);
  // The 750 kept bytes still count as received.
  EXPECT_EQ(result.received, 750u);
}

TEST_F(SegmentProc_, ServerThatIsNotThereFailsTheSegment) {
  // No connection can be made, so SegmentProc prints an exception, fails with a non-empty cause
  // text and creates no part file.
  const SegmentRun result = Run(UnusedHost(), 0, 100);
  EXPECT_EQ(result.result, SegmentResult::Failed);
  EXPECT_EQ(result.printed.rfind("Exception: ", 0), 0u);
  EXPECT_FALSE(result.partExists);
  ASSERT_TRUE(result.cause);
  EXPECT_EQ(result.cause->kind, CauseKind::SegmentFailed);
  EXPECT_FALSE(result.cause->text.empty());
}

// The server never closes on its own, so only CloseAll from the closer thread ends the exchange.
TEST_F(SegmentProc_, ConnectionClosedFromOurSideIsAStopNotAFailure) {
  ScriptedServer server([&](ScriptedExchange& e) {
    scripts::Answer(e, 206, "", package_.substr(0, 10));
    e.WaitForClientClose();
  });
  std::thread closer([&] {
    // Waits for a body byte so the close lands mid-transfer, after the 10 bytes were written.
    WaitUntil([&] { return control_.activityCount.load() > 0; });
    control_.connections.CloseAll();
  });
  const SegmentRun result = Run(server.Host(), 0, 100);
  // Joined after Run so the closer never outlives the fixture it uses.
  closer.join();
  EXPECT_EQ(result.result, SegmentResult::Stopped);
  EXPECT_FALSE(result.cause);
  // Bytes received before the close stay in the part file.
  EXPECT_EQ(result.part, package_.substr(0, 10));
}

TEST_F(SegmentProc_, PartFileThatCannotBeWrittenEndsTheAttempt) {
  // A folder where the part file should be: it cannot even be opened.
  std::filesystem::create_directories(PartFileName(state_.jobFile, 1) / "inside");
  ScriptedServer server([&](ScriptedExchange& e) { scripts::ServeRange(e, package_); });
  const SegmentRun result = Run(server.Host(), 0, 100);
  // The cause names the part file path and carries an error.
  EXPECT_EQ(result.result, SegmentResult::WriteFailed);
  EXPECT_TRUE(result.attemptEnded);
  ASSERT_TRUE(result.cause);
  EXPECT_EQ(result.cause->kind, CauseKind::PartNotWritten);
  EXPECT_EQ(result.cause->file, PartFileName(state_.jobFile, 1));
  EXPECT_TRUE(result.cause->error);
  // Bytes that could not be kept are no progress.
  EXPECT_EQ(result.received, 0u);
}

// Each case sends a 206 whose body starts at sentFrom, while the segment asked for bytes from 1300
// (1000 plus 300 earlier); a body starting at 0 or at 1301 is refused as WrongRange.
TEST_F(SegmentProc_, PartialAnswerIsTakenOnlyForTheRangeAskedFor) {
  const struct {
    const char* name;
    std::string contentRange;  // of a 206 that sends the package from `sentFrom`
    std::size_t sentFrom;
    SegmentResult result;
  } cases[] = {
      {"the range asked for", "Content-Range: bytes 1300-2999/3000\r\n", 1300, SegmentResult::Complete},
      {"from the package's start", "Content-Range: bytes 0-2999/3000\r\n", 0, SegmentResult::WrongRange},
      {"one byte later", "Content-Range: bytes 1301-2999/3000\r\n", 1301, SegmentResult::WrongRange},
      {"no range named", "", 1300, SegmentResult::Complete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(
        [&](ScriptedExchange& e) { scripts::Answer(e, 206, c.contentRange, package_.substr(c.sentFrom)); });
    const SegmentRun result = Run(server.Host(), 1000, 2000, package_.substr(1000, 300));
    EXPECT_EQ(result.result, c.result) << result.printed;
    if (c.result == SegmentResult::Complete) {
      EXPECT_EQ(result.part, package_.substr(1000, result.part.size()));
      EXPECT_GE(result.part.size(), 1000u);
    } else {
      // The earlier bytes stay as they were; nothing of the answer is taken.
      EXPECT_EQ(result.part, package_.substr(1000, 300));
      EXPECT_EQ(result.received, 300u);
      ASSERT_TRUE(result.cause);
      // expected holds the offset asked for and received the offset the answer started at: 1300
      // against 0 or 1301.
      EXPECT_EQ(result.cause->expected, 1300u);
      EXPECT_EQ(result.cause->received, c.sentFrom);
    }
  }
}

}  // namespace
