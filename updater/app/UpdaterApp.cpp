#include "updater/app/UpdaterApp.h"

#include <optional>
#include <system_error>
#include <thread>

#include "log/log_message.h"
#include "skin/markup/skin_source.h"
#include "skin/toolkit/skin_manager.h"
#include "updater/app/process_op.h"
#include "updater/app/zip_conf_builder.h"
#include "updater/download/http_address.h"
#include "updater/download/tls_transport.h"
#include "updater/download/transfer_settings.h"
#include "updater/app/shipped_job.h"
#include "updater/ui/update_run.h"

namespace {

constexpr char kParseZipConfFunction[] = "parseZipConf";
// The job records keep the lines they have always been known by.
constexpr std::uint32_t kZipPathRecordLine = 120;
constexpr std::uint32_t kZipMd5RecordLine = 121;
constexpr std::uint32_t kClientDicRecordLine = 122;
constexpr std::uint32_t kClientExePathRecordLine = 123;

}  // namespace

ZipConf parseZipConf(const wchar_t* commandLineTail) {
  ZipConf conf = BuildZipConf(commandLineTail, GetExeFolder());
  QLOG_RECORD(qlog::kTrace, kZipPathRecordLine, kParseZipConfFunction) << "zipPath: " << NarrowPathText(conf.zipPath);
  QLOG_RECORD(qlog::kTrace, kZipMd5RecordLine, kParseZipConfFunction) << "zipMd5: " << conf.zipMd5;
  QLOG_RECORD(qlog::kTrace, kClientDicRecordLine, kParseZipConfFunction)
      << "clientDic: " << QuotedPathText(conf.clientDic);
  QLOG_RECORD(qlog::kTrace, kClientExePathRecordLine, kParseZipConfFunction)
      << "clientExePath: " << QuotedPathText(conf.clientExePath);
  return conf;
}

bool UpdaterApp::Run(const wchar_t* commandLineTail) {
  // The skins come from this program's resources; plain files would be
  // looked for next to it.
  CSkinManager::SetInstance(instance_);
  CSkinSource::Process().SetResourcePath(GetExeFolder());
  const ZipConf job = parseZipConf(commandLineTail);
  // The certificate store's first use takes a while: let it happen while the
  // windows come up rather than in the first exchange.
  std::thread preparation;
  const std::optional<HttpAddress> address = ParseHttpAddress(job.url);
  if (address && address->scheme == UrlScheme::kHttps) {
    try {
      preparation = std::thread(Guarded("the certificate checks' preparation", PrepareCertificateChecks));
    } catch (const std::system_error&) {
      // The first exchange prepares them then.
    }
  }

  const auto closeClient = [] { CloseClientAndWait(); };
  UpdateRunHooks hooks;
  hooks.closeClient = closeClient;
  // Wide: a folder outside the ANSI code page has no narrow name.
  hooks.makeJob = ShippedJobMaker(GetExeFolder(),
                                  {[] { return FindProcess_ByName(kClientProcessName) != 0; }, closeClient});
  RunUpdateWindows(job, hooks);
  if (preparation.joinable()) preparation.join();
  return true;
}
