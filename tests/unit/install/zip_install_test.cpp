// The install step of the update job, with a virtual clock and fake system
// services: client wait, forced unpack with its retry window, failure report,
// launch window and launcher hand-over.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log/log_level.h"
#include "tests/unit/scratch_folder.h"
#include "tests/unit/log/captured_records.h"
#include "updater/install/zip_downloader.h"
#include "updater/install/zip_installer.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Fake system: the clock moves only when the code sleeps; every call is noted.
struct FakeSystem {
  // Virtual tick count; only sleep moves it, so retry and wait loops finish at once.
  std::uint32_t now = 0;
  int clientLooksLeft = 0;  // how many looks still find the client
  std::vector<std::string> events;
  std::vector<std::uint32_t> sleeps;
  std::uint32_t failureReportedAt = 0;
  fs::path unpackedPackage, unpackedFolder;
  std::wstring launcherParameters;

  InstallServices Services() {
    InstallServices s;
    // Post-decrement: with 2, the first two looks find the client and the third does not.
    s.clientRunning = [this] { return clientLooksLeft-- > 0; };
    s.closeClient = [this] { events.push_back("close client"); };
    s.unpack = [this](const fs::path& package, const fs::path& folder) {
      unpackedPackage = package;
      unpackedFolder = folder;
      // Only file names are recorded; a clientDic ending in a separator has an empty file name,
      // hence events ending in "into ".
      events.push_back("unpack " + package.filename().string() + " into " + folder.filename().string());
    };
    s.reportFailure = [this] {
      failureReportedAt = now;
      events.push_back("report failure");
    };
    s.showLaunchWindow = [this] { events.push_back("launch window"); };
    s.startLauncher = [this](const fs::path& program, const std::wstring& parameters) {
      launcherParameters = parameters;
      // Each wide char is narrowed one by one into the event, so the non-ASCII test compares
      // launcherParameters instead.
      events.push_back("start " + program.filename().string() + " with " + std::string(parameters.begin(), parameters.end()));
    };
    s.tickCount = [this] { return now; };
    // Each pause is recorded and advances now by the same amount.
    s.sleep = [this](std::uint32_t ms) {
      sleeps.push_back(ms);
      now += ms;
    };
    return s;
  }
};

// A config rooted in a scratch folder, with launching on and clientDic ending in a separator.
ZipConf ConfFor(const fs::path& root, int forced, const std::wstring& pageCallParam) {
  ZipConf conf;
  conf.zipPath = root / "Client" / "temp" / "update.zip";
  conf.clientDic = root / "";
  conf.clientExePath = root / "Client" / "TAVRENLaunch.exe";
  conf.launchAfterInstall = true;
  conf.urlHost = "127.0.0.1:1";
  conf.urlPath = "/update.zip";
  conf.pageCallParam = pageCallParam;
  conf.forcedUpdate = forced;
  return conf;
}

// The job is built but never started: DoInstall needs no download.
void RunInstall(const ZipConf& conf, FakeSystem& system) {
  // The job folder is the package's folder.
  JobEnvironment environment;
  environment.jobFolder = conf.zipPath.parent_path();
  ZipDownloader job(conf, environment, system.Services());
  // Cleared just before DoInstall so RecordTexts and Taken see only this install's records.
  captured_records::Clear();
  job.DoInstall();
}

std::vector<std::string> RecordTexts() {
  std::vector<std::string> texts;
  for (const auto& r : captured_records::Taken()) texts.push_back(r.text);
  return texts;
}

}  // namespace

// In these cases the sleeps follow one pattern: one 500 ms pause per look that found the client,
// one more 500 ms pause when forced, and 300 ms last before the launch window.
TEST(DoInstall, ClosesTheClientUntilItIsGoneThenHandsOver) {
  struct Case {
    const char* name;
    int forced;
    int clientLooks;
    std::vector<std::string> events;
    std::vector<std::uint32_t> sleeps;
  };
  const std::vector<Case> cases = {
      {"normal update, client not running", 0, 0,
       {"launch window", "start TAVRENLaunch.exe with page=1"}, {300}},
      {"normal update, client found twice", 0, 2,
       {"close client", "close client", "launch window", "start TAVRENLaunch.exe with page=1"}, {500, 500, 300}},
      {"forced update unpacks into the client folder", 1, 0,
       {"unpack update.zip into ", "launch window", "start TAVRENLaunch.exe with page=1"}, {500, 300}},
      {"any non-zero number is forced", -3, 1,
       {"close client", "unpack update.zip into ", "launch window", "start TAVRENLaunch.exe with page=1"},
       {500, 500, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder root("zip_install_test");
    FakeSystem system;
    system.clientLooksLeft = c.clientLooks;
    RunInstall(ConfFor(root.path(), c.forced, L"page=1"), system);
    EXPECT_THAT(system.events, ElementsAreArray(c.events));
    EXPECT_THAT(system.sleeps, ElementsAreArray(c.sleeps));
    // One running-client record per look that found the client, then the success record.
    std::vector<std::string> expected(static_cast<std::size_t>(c.clientLooks), "Zul is running");
    expected.push_back("install success");
    EXPECT_THAT(RecordTexts(), ElementsAreArray(expected));
  }
}

// Empty parameters still start the launcher; the event ends right after "with ".
TEST(DoInstall, EmptyPageParametersStartTheLauncherWithAnEmptyLine) {
  ScratchFolder root("zip_install_test");
  FakeSystem system;
  RunInstall(ConfFor(root.path(), 0, L""), system);
  EXPECT_THAT(system.events, ElementsAre("launch window", "start TAVRENLaunch.exe with "));
}

TEST(DoInstall, PageParametersReachTheLauncherUnchanged) {
  ScratchFolder root("zip_install_test");
  FakeSystem system;
  // Non-ASCII text, quotes and a space, which must reach the launcher unaltered.
  const std::wstring parameters = L"tavren://class?room=\u8bfe\u5802&name=\"a b\"";
  RunInstall(ConfFor(root.path(), 0, parameters), system);
  EXPECT_EQ(system.launcherParameters, parameters);
}

// With launchAfterInstall false only the forced unpack happens.
TEST(DoInstall, LaunchesNothingWhenTheJobSaysNot) {
  ScratchFolder root("zip_install_test");
  FakeSystem system;
  ZipConf conf = ConfFor(root.path(), 1, L"p");
  conf.launchAfterInstall = false;
  RunInstall(conf, system);
  EXPECT_THAT(system.events, ElementsAre("unpack update.zip into "));
}

TEST(DoInstall, ForcedInstallCreatesMissingFoldersBeforeUnpacking) {
  ScratchFolder root("zip_install_test");
  FakeSystem system;
  ZipConf conf = ConfFor(root.path(), 1, L"p");
  // Two levels below root that do not exist yet.
  conf.clientDic = root.path() / "new" / "nested" / "";
  RunInstall(conf, system);
  EXPECT_TRUE(fs::is_directory(root.path() / "new" / "nested"));
  EXPECT_EQ(system.events.front(), "unpack update.zip into ");
}

// Folder names outside the ANSI code page reach the unpacker unchanged.
TEST(DoInstall, ForcedInstallKeepsWideFolderNames) {
  ScratchFolder root("zip_install_test");
  FakeSystem system;
  ZipConf conf = ConfFor(root.path(), 1, L"p");
  // Non-ASCII folder names, which a narrow-path conversion would change.
  conf.zipPath = root.path() / fs::u8path(u8"\u8bfe\u5802") / "temp" / "update.zip";
  conf.clientDic = root.path() / fs::u8path(u8"\u8bfe\u5802\u8d44\u6599") / "";
  RunInstall(conf, system);
  EXPECT_EQ(system.unpackedPackage, conf.zipPath);
  EXPECT_EQ(system.unpackedFolder, conf.clientDic);
  EXPECT_TRUE(fs::is_directory(conf.clientDic));
}

// A folder below a plain file can never be created: the install keeps trying
// every 2000 ms and gives up once more than 60000 ms have passed, measured
// with an unsigned difference so that a wrapping tick count does no harm.
TEST(DoInstall, ForcedInstallGivesUpAfterTheRetryWindow) {
  // Starting at 0xFFFF0000 puts the 62000 ms window across the 32-bit wrap, since 0xFFFF0000 +
  // 62000 passes zero.
  for (const std::uint32_t start : {0u, 0xFFFF0000u}) {
    SCOPED_TRACE(start);
    ScratchFolder root("zip_install_test");
    std::ofstream(root.path() / "blocker") << "x";
    FakeSystem system;
    system.now = start;
    ZipConf conf = ConfFor(root.path(), 1, L"p");
    conf.clientDic = root.path() / "blocker" / "client" / "";
    RunInstall(conf, system);

    EXPECT_THAT(system.events, ElementsAre("report failure", "launch window", "start TAVRENLaunch.exe with p"));
    // 62000 = 31 pauses of 2000: after 30 pauses exactly 60000 ms have passed, which is not more
    // than 60000, so one more try comes first.
    EXPECT_EQ(static_cast<std::uint32_t>(system.failureReportedAt - start), 62000u);
    const std::vector<std::uint32_t> pauses(31, 2000);
    std::vector<std::uint32_t> expected = pauses;
    // Then the 300 ms pause before the launch window.
    expected.push_back(300);
    EXPECT_THAT(system.sleeps, ElementsAreArray(expected));

    const auto records = captured_records::Taken();
    // Three error records name the failure, the package and the folder; the last, at info level,
    // is still "install success".
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].text, "update install failed");
    EXPECT_EQ(records[1].text, "zipName: " + conf.zipPath.string());
    EXPECT_EQ(records[2].text, "folder: " + conf.clientDic.string());
    EXPECT_EQ(records[3].text, "install success");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records[static_cast<std::size_t>(i)].level, qlog::kError);
    EXPECT_EQ(records[3].level, qlog::kInfo);
  }
}

TEST(ZipInstaller, AnEmptyFolderCannotBeCreated) {
  FakeSystem system;
  // An empty folder path.
  const ZipInstaller installer{"update.zip", fs::path()};
  EXPECT_FALSE(installer.Install(system.Services()));
  // No service is called, not even the unpacker.
  EXPECT_TRUE(system.events.empty());
}
