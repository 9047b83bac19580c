/*
 * Exercises the file sink. It creates its file and folders at the first record and falls back to
 * later folders on the list. It escapes control characters so each record stays on one line,
 * converts code-page text to UTF-8, and rotates into numbered older files, also when two sinks
 * share one file. Each test writes through a CustomLogMessage, as the root logger would, and reads
 * the files back line by line.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log/file_logger.h"
#include "log/log_message.h"
#include "log/program_paths.h"
#include "log/rotating_file.h"
#include "tests/unit/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder below `scratch` as the file sink takes folders: with a trailing backslash.
std::wstring FolderIn(const ScratchFolder& scratch, const std::wstring& below = L"") {
  // With an empty `below`, the scratch folder itself is returned.
  return (below.empty() ? scratch.path() : scratch.path() / below).wstring() + L"\\";
}

// Binary mode keeps "\r\n" as written, so tests see the file's exact bytes.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// getline drops each "\n", so a record carrying its own line break would show up as an extra
// element.
std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadAll(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One record through the sink, as the root logger hands it over.
void Write(qlog::BaseLogger& sink, const std::string& text) {
  n_log::CustomLogMessage(__FILE__, __LINE__, qlog::kInfo, "TST", sink, "Write").stream() << text;
}

// The text after the header's first "] ".
std::string TextOf(const std::string& record) { return record.substr(record.find("] ") + 2); }

TEST(LogFile, IsCreatedWithItsFoldersAtTheFirstRecordAndTakesEachRecordWhole) {
  ScratchFolder scratch("log_file_test");
  // Neither folder level exists yet, so the sink must create both.
  qlog::FileLogger sink({FolderIn(scratch, L"install\\logs")}, L"updater.log", CP_ACP);
  const fs::path file = scratch.path() / "install" / "logs" / "updater.log";
  EXPECT_FALSE(fs::exists(file.parent_path())) << "nothing before the first record";

  Write(sink, "zipMd5: 0123");
  Write(sink, "second\n");
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  // rfind at position 0 checks that the line starts with the tag and level.
  EXPECT_EQ(lines[0].rfind("[TST][I][", 0), 0u);
  EXPECT_EQ(TextOf(lines[0]), "zipMd5: 0123");
  // A record that already ends in a line feed still makes one line, not an empty second one.
  EXPECT_EQ(TextOf(lines[1]), "second");
  EXPECT_EQ(sink.Folder(), FolderIn(scratch, L"install\\logs"));
}

TEST(LogFile, KeepsEachRecordOnOneLineWhateverItsTextHolds) {
  ScratchFolder scratch("log_file_test");
  qlog::FileLogger sink({FolderIn(scratch)}, L"updater.log", CP_ACP);
  // The CR LF would start a forged record line, so it must come out as the four characters \r\n.
  Write(sink, "redirect to http://x/\r\n[LOM][I][2026-1-1 0:0:0] forged refused");
  // The explicit length of 23 keeps the embedded zero and everything after it.
  Write(sink, std::string("tab\tbell\a nul\0 del\x7f end", 23));
  const std::vector<std::string> lines = Lines(scratch.path() / "updater.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(TextOf(lines[0]), "redirect to http://x/\\r\\n[LOM][I][2026-1-1 0:0:0] forged refused");
  // The tab passes through unchanged, while BEL, NUL and DEL become \xNN escapes.
  EXPECT_EQ(TextOf(lines[1]), "tab\tbell\\x07 nul\\x00 del\\x7f end");
}

TEST(LogFile, WritesRecordsOfTheirCodePageAsUtf8) {
  const struct {
    UINT codePage;
    const char* text;
    const char* utf8;
  } cases[] = {
      {936, "\xd6\xd0\xce\xc4 par", "\xe4\xb8\xad\xe6\x96\x87 par"},  // Chinese in code page 936
      {1252, "caf\xe9", "caf\xc3\xa9"},
      {CP_UTF8, "\xe4\xb8\xad", "\xe4\xb8\xad"},
      {936, "ascii only", "ascii only"},
  };
  for (const auto& c : cases) {
    // Text already in UTF-8, or plain ASCII, must come out unchanged.
    EXPECT_EQ(qlog::TextAsUtf8(c.text, std::strlen(c.text), c.codePage), c.utf8) << c.codePage;
  }

  ScratchFolder scratch("log_file_test");
  // The sink's code page, 936 here, is applied to each record before it is written.
  qlog::FileLogger sink({FolderIn(scratch)}, L"launcher.log", 936);
  Write(sink, "par: \xd6\xd0\xce\xc4");
  EXPECT_EQ(TextOf(ReadAll(scratch.path() / "launcher.log")), "par: \xe4\xb8\xad\xe6\x96\x87\n");
}

TEST(LogFile, GoesToTheNextFolderWhereTheFirstCannotBeWritten) {
  ScratchFolder scratch("log_file_test");
  // A file where the folder should be: it cannot be created or written.
  std::ofstream(scratch.path() / "logs") << "not a folder";
  // The first folder cannot be made because a file holds its name, so the constructor already
  // picks the second.
  qlog::FileLogger sink({FolderIn(scratch, L"logs"), FolderIn(scratch, L"fallback\\logs")}, L"updater.log", CP_ACP);
  EXPECT_EQ(sink.Folder(), FolderIn(scratch, L"fallback\\logs"));
  Write(sink, "one");
  EXPECT_EQ(Lines(scratch.path() / "fallback" / "logs" / "updater.log").size(), 1u);
}

TEST(LogFile, WhereNoFolderCanBeWrittenRecordsAreDroppedAndDeliverySucceeds) {
  ScratchFolder scratch("log_file_test");
  std::ofstream(scratch.path() / "logs") << "not a folder";
  // The second folder also lies below that file, so no folder on the list can be written.
  qlog::FileLogger sink({FolderIn(scratch, L"logs"), FolderIn(scratch, L"logs\\below")}, L"updater.log", CP_ACP);
  qlog::LogData record(qlog::kInfo, 1, "f", 0);
  record.stream << "lost";
  record.Terminate();
  // deliver still reports success although nothing is written, and Folder() is then empty.
  EXPECT_TRUE(sink.deliver(record));
  EXPECT_EQ(sink.Folder(), L"");
}

TEST(LogFile, RotatesIntoTwoOlderFilesAndDropsTheOldest) {
  ScratchFolder scratch("log_file_test");
  // Records of under 48 bytes: a file is full after three or four.
  qlog::FileLogger sink({FolderIn(scratch)}, L"probe.log", CP_ACP, 130);
  // Twenty records, numbered 10 to 29, all of the same length.
  for (int i = 10; i < 30; ++i) Write(sink, "record " + std::to_string(i));

  const fs::path folder = scratch.path();
  std::vector<std::string> kept;
  // The oldest file comes first, so kept ends up in writing order.
  for (const char* name : {"probe.2.log", "probe.1.log", "probe.log"}) {
    const std::vector<std::string> lines = Lines(folder / name);
    EXPECT_LE(ReadAll(folder / name).size(), 130u + 48u) << name;
    for (const std::string& line : lines) kept.push_back(TextOf(line));
  }
  EXPECT_FALSE(fs::exists(folder / "probe.3.log"));
  // The newest records, in order, none lost between the three files.
  ASSERT_GE(kept.size(), 7u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // With n records kept, the first is record 30 - n; for example, 9 kept start at record 21.
    EXPECT_EQ(kept[i], "record " + std::to_string(30 - kept.size() + i));
  }
}

TEST(LogFile, AWriterWritesToTheNewFileAfterAnotherOneRotated) {
  ScratchFolder scratch("log_file_test");
  // Two sinks on one file stand for two processes.
  qlog::FileLogger first({FolderIn(scratch)}, L"shared.log", CP_ACP, 100);
  qlog::FileLogger second({FolderIn(scratch)}, L"shared.log", CP_ACP, 100);
  Write(first, "first, before rotation");
  Write(second, std::string(80, 's'));
  // The file is now over the limit, so this write first rotates it to shared.1.log.
  Write(second, "second, after rotation");
  // first must reach the new shared.log rather than keep writing into the renamed file.
  Write(first, "first, after rotation");

  const std::vector<std::string> current = Lines(scratch.path() / "shared.log");
  ASSERT_EQ(current.size(), 2u);
  EXPECT_EQ(TextOf(current[0]), "second, after rotation");
  EXPECT_EQ(TextOf(current[1]), "first, after rotation");
  EXPECT_EQ(Lines(scratch.path() / "shared.1.log").size(), 2u);
}

TEST(LogFile, OlderFilesAreNumberedBeforeTheExtension) {
  const struct {
    const wchar_t* path;
    const wchar_t* second;
  } cases[] = {
      {L"C:\\Client\\logs\\updater.log", L"C:\\Client\\logs\\updater.2.log"},
      {L"C:\\v1.5\\logs\\launcher", L"C:\\v1.5\\logs\\launcher.2"},
      {L"probe.log", L"probe.2.log"},
  };
  // The number goes before the last extension only when the file name has one. A dot in a folder
  // name does not count.
  for (const auto& c : cases) EXPECT_EQ(qlog::NumberedPath(c.path, 2), c.second);
}

TEST(ProgramPaths, LogsGoBelowTheInstallationThenBelowLocalApplicationData) {
  // 0 gives the program's own folder and 1 its parent.
  const std::wstring own = qlog::ProgramFolderAbove(0);
  const std::wstring parent = qlog::ProgramFolderAbove(1);
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.back(), L'\\');
  EXPECT_EQ(own.rfind(parent, 0), 0u);
  // What follows the parent holds exactly one backslash, at its end.
  EXPECT_EQ(own.substr(parent.size()).find(L'\\'), own.size() - parent.size() - 1) << "one level down";

  const std::vector<std::wstring> folders = qlog::LogFolders(L"C:\\Client\\");
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], L"C:\\Client\\logs\\");
  const std::wstring tail = L"\\Tavren\\logs\\";
  EXPECT_EQ(folders[1].substr(folders[1].size() - tail.size()), tail);
  // An empty installation folder leaves a single folder.
  EXPECT_EQ(qlog::LogFolders(L"").size(), 1u);
}

}  // namespace
