/*
 * Reads the current user's Internet proxy configuration through WinHTTP and turns it into a route
 * for one address. Automatic detection or a configuration script is tried first, in a session of
 * its own. When that gives no answer, the fixed server and bypass strings go through ProxyFor,
 * which also interprets an automatic answer.
 */
#include "updater/download/system_proxy.h"

#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/ansi_code_page.h"
#include "platform/code_page_text.h"
#include "updater/download/proxy_settings.h"

namespace {

// WinHTTP hands out strings the caller frees.
struct GlobalText {
  wchar_t* text = nullptr;
  ~GlobalText() {
    if (text) ::GlobalFree(text);
  }
};

struct SessionCloser {
  void operator()(void* session) const { ::WinHttpCloseHandle(session); }
};

// Proxy names are plain ASCII in practice; the code page covers the rest.
std::string Narrow(const wchar_t* text) { return text ? platform::WideToCodePage(text, CP_ACP) : std::string(); }

// What automatic configuration says, or nothing when it gives no answer
// (then the fixed settings decide).
std::optional<ProxyRoute> AutomaticProxyFor(const HttpAddress& address,
                                            const WINHTTP_CURRENT_USER_IE_PROXY_CONFIG& config) {
  const std::unique_ptr<void, SessionCloser> session(
      ::WinHttpOpen(L"Updater", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return std::nullopt;
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (config.fAutoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  if (config.lpszAutoConfigUrl) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = config.lpszAutoConfigUrl;
  }
  options.fAutoLogonIfChallenged = TRUE;
  const std::wstring url = platform::AnsiToUtf16(AbsoluteUrl(address));
  WINHTTP_PROXY_INFO info{};
  // A failed lookup returns nothing, so the caller falls back to the fixed settings.
  if (!::WinHttpGetProxyForUrl(session.get(), url.c_str(), &options, &info)) return std::nullopt;
  const GlobalText servers{info.lpszProxy};
  const GlobalText bypass{info.lpszProxyBypass};
  // An answer without a named proxy is a direct route, not a fallback to the fixed settings.
  if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || !servers.text) return ProxyRoute{};
  return ProxyFor({Narrow(servers.text), Narrow(bypass.text)}, address);
}

}  // namespace

ProxyRoute SystemProxyFor(const HttpAddress& address) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return {};
  // These free the configuration's strings on every return path, including after AutomaticProxyFor
  // has borrowed the script URL.
  const GlobalText autoConfigUrl{config.lpszAutoConfigUrl};
  const GlobalText servers{config.lpszProxy};
  const GlobalText bypass{config.lpszProxyBypass};
  if (config.fAutoDetect || autoConfigUrl.text) {
    if (const std::optional<ProxyRoute> route = AutomaticProxyFor(address, config)) return *route;
  }
  if (!servers.text) return {};
  return ProxyFor({Narrow(servers.text), Narrow(bypass.text)}, address);
}
