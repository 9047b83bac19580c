/*
 * Checks that CauseText turns each DownloadCause into its message, built from the figures set by
 * the ForSegment, ForAddress, WithStatus, WithCounts, WithDigests, WithQuiet and WithFile calls.
 * Result gives the matching download_result code for each kind. File failures append the system
 * error's message and number.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "updater/download/download_cause.h"
#include "updater/download/download_result.h"

namespace {

using namespace download_result;
using namespace std::chrono_literals;

// The figures of each cause land where its record names them.
TEST(CauseText, NamesTheFiguresOfTheFailure) {
  const std::string url = "http://127.0.0.1:8080/p.zip";
  // WithCounts takes the expected figure first and the actual one second: ShortPart with 253, 10
  // reads as "after 10 of its 253 bytes", and NoRoom gets the size and the free bytes.
  const struct {
    DownloadCause cause;
    std::string text;
    int result;
  } cases[] = {
      {DownloadCause(CauseKind::ProbeRefused).ForAddress(url).WithStatus(500),
       "the server answered 500 to the probe of " + url, kProbeFailed},
      {DownloadCause(CauseKind::SegmentRefused).ForSegment(2).ForAddress(url).WithStatus(-1),
       "the server sent no HTTP response to segment 2 of " + url, kSegmentRefused},
      {DownloadCause(CauseKind::WrongRange).ForSegment(1).WithCounts(250, 0),
       "segment 1 asked for bytes from 250 and was answered from 0", kWrongRange},
      {DownloadCause(CauseKind::ShortPart).ForSegment(3).WithCounts(253, 10),
       "the server ended segment 3 after 10 of its 253 bytes", kShortPart},
      {DownloadCause(CauseKind::LengthMismatch).WithCounts(1003, 993), "the parts gave 993 of the 1003 bytes announced",
       kLengthMismatch},
      {DownloadCause(CauseKind::DigestMismatch).WithDigests("ab", "cd"), "the package's MD5 is cd, expected ab",
       kDigestMismatch},
      {DownloadCause(CauseKind::Stalled).WithQuiet(15000ms), "no data arrived for 15 s, the transfer was ended",
       kStalled},
      {DownloadCause(CauseKind::NoRoom).WithCounts(4000000000000, 1234).WithFile("job"),
       "the package of 4000000000000 bytes does not fit on the volume of job (1234 bytes free)", kNoRoom},
  };
  for (const auto& c : cases) {
    // A status of -1 reads as no HTTP response, and 15000 ms reads as 15 s.
    EXPECT_EQ(CauseText(c.cause), c.text);
    EXPECT_EQ(c.cause.Result(), c.result) << c.text;
  }
}

TEST(CauseText, FileFailuresNameTheFileAndTheSystemError) {
  const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
  // For no_space_on_device the text puts "disk full" before the system message.
  const std::string text = CauseText(DownloadCause(CauseKind::PartNotWritten).WithFile("update.td1", full));
  EXPECT_EQ(text, "cannot write update.td1: disk full: " + full.message() + " (error " +
                      std::to_string(full.value()) + ")");
  const std::error_code denied = std::make_error_code(std::errc::permission_denied);
  // The rename message always names update.zip as the target.
  EXPECT_EQ(CauseText(DownloadCause(CauseKind::RenameFailed).WithFile("update.td", denied)),
            "cannot rename update.td to update.zip: " + denied.message() + " (error " +
                std::to_string(denied.value()) + ")");
}

}  // namespace
