/*
 * Builds the job maker the shipped updater uses. Each call makes a ZipDownloader for the given
 * ZipConf, with the job folder and close function captured once. Each call also gets a fresh
 * InstallServices that wires in the client checks, extraction through ExtractZipToDir, the failure
 * and launch windows, program start, and the platform clock and sleep.
 */
#include "updater/app/shipped_job.h"

#include "platform/system_services.h"
#include "updater/ui/launch_wnd.h"
#include "updater/ui/shell_actions.h"
#include "updater/ui/tips_box_wnd.h"
#include "zlibdll/extract_zip_to_dir.h"

namespace {

// ExtractZipToDir's options: 0 is the only value it takes.
constexpr int kExtractOptions = 0;

void ReportInstallFailure() { MakeProblemBox()->RunModal(); }

// Centred and modal: the call returns only once the window is closed.
void ShowLaunchWindow() {
  CLaunchWnd window;
  window.Center();
  window.RunModal();
}

InstallServices ShippedInstallServices(const ClientControl& client) {
  InstallServices s;
  s.clientRunning = client.running;
  s.closeClient = client.close;
  // On Windows c_str() gives the paths' wide native form, as ExtractZipToDir is called with here.
  s.unpack = [](const std::filesystem::path& package, const std::filesystem::path& folder) {
    ExtractZipToDir(package.c_str(), folder.c_str(), kExtractOptions);
  };
  s.reportFailure = ReportInstallFailure;
  s.showLaunchWindow = ShowLaunchWindow;
  s.startLauncher = StartProgram;
  s.tickCount = platform::TickCountMs;
  s.sleep = platform::SleepMs;
  return s;
}

}  // namespace

CUpdaterWnd::JobMaker ShippedJobMaker(std::filesystem::path jobFolder, ClientControl client) {
  // The folder and client control are moved into the lambda once, so every job made later copies
  // them while conf changes per call.
  return [jobFolder = std::move(jobFolder), client = std::move(client)](const ZipConf& conf) {
    JobEnvironment environment;
    environment.jobFolder = jobFolder;
    environment.closeClient = client.close;
    return std::make_shared<ZipDownloader>(conf, std::move(environment), ShippedInstallServices(client));
  };
}
