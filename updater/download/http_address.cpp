#include "updater/download/http_address.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kSchemeEnd = "://";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::uint16_t DefaultPort(UrlScheme scheme) { return scheme == UrlScheme::kHttps ? 443 : 80; }

// Reads "1" to "65535"; nothing else.
std::optional<std::uint16_t> ReadPort(std::string_view text) {
  // Five digits at most keeps the value under 100000, so the uint32 cannot overflow in the loop.
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t port = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Example: "65536" passes the length check but is refused here. Leading zeros are accepted, so
  // "00080" gives 80.
  if (port == 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

// "host", "host:port", "[v6]" or "[v6]:port" into the address.
bool ReadAuthority(std::string_view authority, HttpAddress& address) {
  std::string_view host = authority;
  std::string_view port;
  // A bracketed IPv6 host contains colons, so the port is only looked for after the closing
  // bracket. For example, "[::1]:8080" gives host "::1" and port 8080.
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (port.empty()) return false;
  }
  if (host.empty()) return false;
  if (!port.empty()) {
    const std::optional<std::uint16_t> number = ReadPort(port);
    if (!number) return false;
    address.port = *number;
  } else {
    address.port = DefaultPort(address.scheme);
  }
  // authority keeps the text exactly as written, port and brackets included. host keeps neither.
  address.authority = std::string(authority);
  address.host = std::string(host);
  return true;
}

// Authority and path of what follows the scheme (or of a scheme-less text).
std::optional<HttpAddress> ReadRest(UrlScheme scheme, std::string_view rest) {
  const std::size_t slash = rest.find('/');
  // Text with no "/" has no path and is refused. "example.org" fails, while "example.org/" gives
  // path "/".
  if (slash == std::string_view::npos) return std::nullopt;
  HttpAddress address;
  address.scheme = scheme;
  if (!ReadAuthority(rest.substr(0, slash), address)) return std::nullopt;
  address.path = std::string(rest.substr(slash));
  return address;
}

// The scheme of "name://..." when the name comes before any "/".
std::optional<std::string_view> SchemeOf(std::string_view text) {
  const std::size_t end = text.find(kSchemeEnd);
  if (end == std::string_view::npos || end == 0 || end > text.find('/')) return std::nullopt;
  return text.substr(0, end);
}

std::optional<UrlScheme> KnownScheme(std::string_view name) {
  if (EqualsIgnoringCase(name, "http")) return UrlScheme::kHttp;
  if (EqualsIgnoringCase(name, "https")) return UrlScheme::kHttps;
  return std::nullopt;
}

}  // namespace

std::optional<HttpAddress> ParseHttpAddress(std::string_view text) {
  const std::optional<std::string_view> scheme = SchemeOf(text);
  // Text with no scheme is read as http, so its default port is 80.
  if (!scheme) return ReadRest(UrlScheme::kHttp, text);
  const std::optional<UrlScheme> known = KnownScheme(*scheme);
  if (!known) return std::nullopt;
  return ReadRest(*known, text.substr(scheme->size() + kSchemeEnd.size()));
}

std::string AbsoluteUrl(const HttpAddress& address) {
  return std::string(SchemeName(address.scheme)) + "://" + address.authority + address.path;
}

const char* SchemeName(UrlScheme scheme) { return scheme == UrlScheme::kHttps ? "https" : "http"; }

Redirect FollowRedirect(const HttpAddress& from, std::string_view location) {
  // Unless a branch below succeeds or sets another verdict, the result is kUnusable with the
  // starting address unchanged.
  Redirect redirect{RedirectVerdict::kUnusable, from};
  // Protocol-relative: the scheme stays, and authority, host and port all come from the location.
  // With no port written, the port is the kept scheme's default.
  if (location.substr(0, 2) == "//") {
    if (const auto target = ReadRest(from.scheme, location.substr(2))) redirect = {RedirectVerdict::kFollow, *target};
    return redirect;
  }
  // Only the path is replaced. Any query in the location stays inside the path.
  if (!location.empty() && location.front() == '/') {
    redirect.verdict = RedirectVerdict::kFollow;
    redirect.target.path = std::string(location);
    return redirect;
  }
  const std::optional<std::string_view> scheme = SchemeOf(location);
  if (!scheme) {
    // Text with no scheme is read as host, then path, in the current scheme. Text with no "/" at
    // all is unusable.
    if (const auto target = ReadRest(from.scheme, location)) redirect = {RedirectVerdict::kFollow, *target};
    return redirect;
  }
  const std::optional<UrlScheme> known = KnownScheme(*scheme);
  if (!known) return {RedirectVerdict::kOtherScheme, from};
  // http to https is followed; only the change from https to http is refused.
  if (from.scheme == UrlScheme::kHttps && *known == UrlScheme::kHttp) return {RedirectVerdict::kDowngrade, from};
  if (const auto target = ReadRest(*known, location.substr(scheme->size() + kSchemeEnd.size()))) {
    redirect = {RedirectVerdict::kFollow, *target};
  }
  return redirect;
}
