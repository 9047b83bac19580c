/*
 * Checks how records are formatted and delivered: the unpadded header time and the level letter,
 * the single closing line feed, the cut at the buffer size, one delivery per record, and the file
 * name taken from the call site. It also covers how records pass filters, sink lists and the
 * debugger stream. Most tests send a CustomLogMessage to a capturing logger that keeps the last
 * text delivered and counts deliveries.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "log/log_message.h"
#include "log/loggers.h"
#include "log/outputdebug_stream.h"

namespace {

// tm counts years from 1900 and months from 0.
std::tm Utc(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(RecordHeader, NumbersHaveNoPadding) {
  EXPECT_EQ(qlog::FormatRecordHeader("ZUL", qlog::kInfo, Utc(2026, 3, 7, 9, 5, 3)), "[ZUL][I][2026-3-7 9:5:3] ");
  EXPECT_EQ(qlog::FormatRecordHeader("LOM", qlog::kTrace, Utc(2027, 1, 1, 0, 0, 0)), "[LOM][T][2027-1-1 0:0:0] ");
  EXPECT_EQ(qlog::FormatRecordHeader("LOM", qlog::kError, Utc(2026, 12, 31, 23, 59, 59)),
            "[LOM][E][2026-12-31 23:59:59] ");
}

TEST(RecordHeader, LevelLetters) {
  const struct {
    std::uint32_t level;
    char letter;
  } cases[] = {{0, 'T'}, {1, 'D'}, {2, 'I'}, {3, 'W'}, {4, 'E'}, {5, 'F'}, {6, 'O'}, {0xFFFFFFFFu, 'O'}};
  // Levels 0 to 5 map to T, D, I, W, E and F. Anything higher, up to the largest 32-bit value,
  // gives O.
  for (const auto& c : cases) EXPECT_EQ(qlog::LevelLetter(c.level), c.letter) << c.level;
}

// A root logger stand-in that keeps what it was given.
class CapturingLogger : public qlog::QeLogger {
 public:
  CapturingLogger() : QeLogger("TST", Sinks::Debugger) {}
  // Each call overwrites the text of the previous record and raises the count.
  bool deliver(qlog::LogData& record) override {
    delivered.assign(record.text(), record.length());
    ++deliveries;
    return true;
  }
  std::string delivered;
  int deliveries = 0;
};

TEST(LogRecord, EndsWithExactlyOneLineFeed) {
  const struct {
    std::string text;
    std::string tail;
  } cases[] = {{"", "] \n"}, {"par: x", "par: x\n"}, {"done\n", "done\n"}};
  for (const auto& c : cases) {
    CapturingLogger logger;
    { n_log::CustomLogMessage(__FILE__, __LINE__, qlog::kInfo, logger, "Test").stream() << c.text; }
    ASSERT_EQ(logger.deliveries, 1);
    ASSERT_GE(logger.delivered.size(), c.tail.size());
    EXPECT_EQ(logger.delivered.substr(logger.delivered.size() - c.tail.size()), c.tail) << c.text;
    EXPECT_EQ(logger.delivered.rfind("[TST][I][", 0), 0u);
  }
}

TEST(LogRecord, TextPastTheBufferIsCutTo19999CharactersAndALineFeed) {
  CapturingLogger logger;
  { n_log::CustomLogMessage("a/b/UpdaterApp", 7, qlog::kTrace, logger, "f").stream() << std::string(30000, 'x') << "tail"; }
  // The whole record, header included, is 20000 characters: 19999 of them and the line feed.
  // "tail" is lost.
  ASSERT_EQ(logger.delivered.size(), 20000u);
  EXPECT_EQ(logger.delivered.back(), '\n');
  EXPECT_EQ(logger.delivered[19998], 'x');
}

TEST(LogRecord, FlushDeliversOnce) {
  CapturingLogger logger;
  {
    n_log::CustomLogMessage record("x.cpp", 1, qlog::kFatal, logger, "f");
    record.stream() << "fatal does not stop";
    // The second flush finds the record already delivered and does nothing, and the fatal level
    // does not end the process.
    record.flush();
    record.flush();
  }
  EXPECT_EQ(logger.deliveries, 1);
}

TEST(LogRecord, RemembersItsCallSite) {
  // The file name is what follows the last slash or backslash, or the whole path when it has
  // neither.
  qlog::LogData data(qlog::kInfo, 315, "src\\launcher/Stelmore.cpp", 0);
  EXPECT_STREQ(data.fileName, "Stelmore.cpp");
  qlog::LogData windows(qlog::kInfo, 1, "C:\\src\\Stelmore.cpp", 0);
  EXPECT_STREQ(windows.fileName, "Stelmore.cpp");
  qlog::LogData bare(qlog::kInfo, 1, "Stelmore", 0);
  EXPECT_STREQ(bare.fileName, "Stelmore");
}

TEST(Sinks, FilterPassesLevelsFromItsLowestOn) {
  std::ostringstream out;
  qlog::OstreamLogger target(out);
  qlog::FilteringLogger filter(qlog::kWarn, &target);
  qlog::LogData info(qlog::kInfo, 1, "f", 0);
  info.stream << "info";
  info.Terminate();
  qlog::LogData error(qlog::kError, 1, "f", 0);
  error.stream << "error";
  error.Terminate();
  // The info record lies below the warn floor and is dropped, yet it is still reported as
  // delivered.
  EXPECT_TRUE(filter.deliver(info));
  EXPECT_TRUE(filter.deliver(error));
  // A LogData built by hand has no header, so only its text and the line feed from Terminate
  // arrive.
  EXPECT_EQ(out.str(), "error\n");

  // Level 0 would pass everything, but with no target there is nowhere to deliver, so the result
  // is false.
  qlog::FilteringLogger noTarget(0, nullptr);
  EXPECT_FALSE(noTarget.deliver(error));
}

TEST(Sinks, LogFileRecordsSkipTheDebuggerAndStandardError) {
  qlog::QeLogger root("TST", qlog::QeLogger::Sinks::DebuggerThenStdErr);
  std::ostringstream file;
  qlog::OstreamLogger fileSink(file);
  root.AddSink(fileSink);
  // Standard error is captured because the root logger was built to write there after the
  // debugger.
  testing::internal::CaptureStderr();
  { n_log::CustomLogMessage(__FILE__, __LINE__, qlog::kInfo, root, "f").stream() << "everywhere"; }
  {
    // Reach::LogFileOnly keeps this record away from the debugger and standard error, but not from
    // added sinks.
    n_log::CustomLogMessage(__FILE__, __LINE__, qlog::kError, root, "f", qlog::Reach::LogFileOnly).stream()
        << "the file alone";
  }
  const std::string standardError = testing::internal::GetCapturedStderr();
  EXPECT_NE(standardError.find("everywhere"), std::string::npos);
  EXPECT_EQ(standardError.find("the file alone"), std::string::npos);
  EXPECT_NE(file.str().find("everywhere\n"), std::string::npos);
  EXPECT_NE(file.str().find("][E]["), std::string::npos);
  EXPECT_NE(file.str().find("the file alone\n"), std::string::npos);
}

// Collects, in order, the size of each piece the debugger stream emits.
std::vector<std::size_t> g_pieceSizes;
void RecordPiece(const std::string& piece) { g_pieceSizes.push_back(piece.size()); }

TEST(DebuggerStream, EmitsFullAreasThenTheRestOnFlush) {
  g_pieceSizes.clear();
  qlog::OutputDebugStringBuf buffer(RecordPiece);
  std::ostream stream(&buffer);
  stream.write(std::string(600, 'a').data(), 600);
  // 600 bytes fill two 256-byte areas, which go out at once. The other 88 wait for a flush.
  EXPECT_EQ(g_pieceSizes, (std::vector<std::size_t>{256, 256}));
  stream.flush();
  EXPECT_EQ(g_pieceSizes, (std::vector<std::size_t>{256, 256, 88}));
  stream.flush();
  EXPECT_EQ(g_pieceSizes.size(), 3u) << "an empty area emits nothing";
}

}  // namespace
