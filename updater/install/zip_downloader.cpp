/*
 * Runs the install half of the update job, after the Downloader base has fetched and checked the
 * package. DoInstall first loops until the client is gone, then unpacks only for a forced update,
 * retrying within a window measured on the services' tick counter, and finally may show the launch
 * window and start the launcher. Clock, sleeps, client control and failure reporting all come from
 * InstallServices.
 */
#include "updater/install/zip_downloader.h"

#include "log/log_message.h"
#include "platform/path_text.h"
#include "updater/install/install_timing.h"
#include "updater/install/zip_installer.h"

// The records of this step name their function as the job's member.
#define INSTALL_LOG(level) \
  ::n_log::CustomLogMessage(__FILE__, __LINE__, (level), ::qlog::RootLogger(), "ZipDownloader::DoInstall").stream()

// The base gets the expected digest, the address parsed from the record's url and the forced flag;
// the record itself is copied into conf_.
ZipDownloader::ZipDownloader(const ZipConf& conf, JobEnvironment environment, InstallServices services)
    : Downloader(conf.zipMd5, ParseHttpAddress(conf.url), conf.forcedUpdate != 0, std::move(environment)),
      conf_(conf),
      services_(std::move(services)) {}

ZipDownloader::~ZipDownloader() { EndThreads(); }

void ZipDownloader::DoInstall() {
  // There is no limit here: the client is asked to close and rechecked after each pause until it
  // reports not running.
  while (services_.clientRunning()) {
    INSTALL_LOG(qlog::kInfo) << "Zul is running";
    services_.closeClient();
    services_.sleep(install_timing::kClientRecheck);
  }
  // A non-forced update skips unpacking but still logs success and may launch.
  if (conf_.forcedUpdate != 0) UnpackWithRetries();
  INSTALL_LOG(qlog::kInfo) << "install success";
  if (!conf_.launchAfterInstall) return;
  services_.sleep(install_timing::kBeforeLaunchWindow);
  services_.showLaunchWindow();
  services_.startLauncher(conf_.clientExePath, conf_.pageCallParam);
}

void ZipDownloader::UnpackWithRetries() {
  const ZipInstaller installer{conf_.zipPath, conf_.clientDic};
  const std::uint32_t start = services_.tickCount();
  while (!installer.Install(services_)) {
    // Unsigned subtraction keeps the span right across a tick wrap: start 0xFFFFFF00 and now
    // 0x00000100 give 0x200.
    if (static_cast<std::uint32_t>(services_.tickCount() - start) > install_timing::kRetryWindow) {
      INSTALL_LOG(qlog::kError) << "update install failed";
      INSTALL_LOG(qlog::kError) << "zipName: " << platform::PathLogText(installer.zipName);
      INSTALL_LOG(qlog::kError) << "folder: " << platform::PathLogText(installer.folder);
      services_.reportFailure();
      return;
    }
    services_.sleep(install_timing::kRetryPause);
  }
}
