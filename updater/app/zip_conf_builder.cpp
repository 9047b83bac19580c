/*
 * Builds the update job from the command-line options and the updater's folder. The package and
 * launcher paths come from that folder, and the client folder from two levels above it. The
 * address is split into host and path, and forcedupdate is read as a clamped decimal. The narrow
 * and quoted path text used in the job's trace records is also made here.
 */
#include "updater/app/zip_conf_builder.h"

#include <string_view>

#include "platform/decimal_text.h"
#include "platform/folder_of.h"
#include "updater/app/CmdLineParser.h"
#include "updater/app/text_conversion.h"

namespace {

constexpr wchar_t kPackageFileName[] = L"update.zip";
constexpr wchar_t kLauncherFileName[] = L"TAVRENLaunch.exe";
constexpr std::wstring_view kPlainScheme = L"http://";
constexpr auto npos = std::wstring::npos;

// The text before its last backslash; empty when it has none.
std::wstring BeforeLastBackslash(const std::wstring& text) {
  const std::size_t last = text.rfind(L'\\');
  return last == npos ? std::wstring() : text.substr(0, last);
}

struct Folders {
  std::wstring clientDic;
  std::wstring launcherBase;
};

// For D:\Apps\Client\temp\ the launcher's folder is D:\Apps\Client\ and the
// unpack folder D:\Apps\ ; a missing backslash at any step leaves nothing.
Folders DeriveFolders(const std::wstring& exeFolder) {
  // exeFolder ends in a backslash, so this drops only that trailing one; the rfind below then
  // finds the separator before the last folder name.
  const std::wstring withoutSlash = BeforeLastBackslash(exeFolder);
  const std::size_t i = withoutSlash.rfind(L'\\');
  Folders folders;
  if (i == npos) return folders;
  // Keeps the backslash at i, so the launcher's file name can be appended directly.
  folders.launcherBase = withoutSlash.substr(0, i + 1);
  folders.clientDic = platform::FolderOf(withoutSlash.substr(0, i));
  return folders;
}

struct Address {
  std::wstring host;
  std::wstring path;
};

// Only the exact lower-case "http://" prefix is removed; nothing is validated.
Address SplitAddress(std::wstring url) {
  // A url shorter than the prefix compares unequal and is left as it is.
  if (url.compare(0, kPlainScheme.size(), kPlainScheme) == 0) url.erase(0, kPlainScheme.size());
  const std::size_t slash = url.find(L'/');
  if (slash == npos) return {std::wstring(), url};
  return {url.substr(0, slash), url.substr(slash)};
}

}  // namespace

std::int32_t ReadDecimal(const std::wstring& text) {
  return platform::ReadLeadingDecimal(std::wstring_view(text)).Saturated<std::int32_t>();
}

std::string NarrowPathText(const std::filesystem::path& path) { return WideToNarrow(path.wstring()); }

std::string QuotedPathText(const std::filesystem::path& path) {
  std::string quoted = "\"";
  // Example: a"b&c becomes "a&"b&&c" inside the outer quotes.
  for (const char c : NarrowPathText(path)) {
    if (c == '"' || c == '&') quoted += '&';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

ZipConf BuildZipConf(const wchar_t* commandLineTail, const std::wstring& exeFolder) {
  const CCmdLineParser options(commandLineTail);
  const Folders folders = DeriveFolders(exeFolder);
  const std::wstring url = options.GetValue(L"url");
  const Address address = SplitAddress(url);

  ZipConf conf;
  // exeFolder already ends in a backslash; an empty one leaves just the bare file name.
  conf.zipPath = exeFolder + kPackageFileName;
  conf.zipMd5 = WideToNarrow(options.GetValue(L"md5"));
  conf.pageCallParam = options.GetValue(L"pagecallparam");
  // Always set, since no option is read for it.
  conf.launchAfterInstall = true;
  conf.clientDic = folders.clientDic;
  conf.clientExePath = folders.launcherBase + kLauncherFileName;
  // The whole url is kept, scheme included, beside its split host and path.
  conf.url = WideToNarrow(url);
  conf.urlHost = WideToNarrow(address.host);
  conf.urlPath = WideToNarrow(address.path);
  conf.forcedUpdate = ReadDecimal(options.GetValue(L"forcedupdate"));
  return conf;
}
