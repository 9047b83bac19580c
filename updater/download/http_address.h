#pragma once
// A package address (scheme, host, port, path), parsed once. A redirect
// gives a new address of the same type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class UrlScheme { kHttp, kHttps };

struct HttpAddress {
  UrlScheme scheme = UrlScheme::kHttp;
  std::string authority;  // host and port as written: the Host line
  std::string host;       // what is resolved (an IPv6 address without its brackets)
  std::uint16_t port = 80;
  std::string path;       // the request target, from its first "/"
};

// "http://" or "https://" (any letter case), a host with an optional
// ":port", and a path; text without a scheme is read as plain http. Nothing
// for another scheme, an empty host, a bad port or a missing path.
std::optional<HttpAddress> ParseHttpAddress(std::string_view text);

// "http://authority/path" or "https://...": what a proxy is asked for.
std::string AbsoluteUrl(const HttpAddress& address);

enum class RedirectVerdict {
  kFollow,       // target holds the next address
  kDowngrade,    // from https to http: refused
  kOtherScheme,  // neither http nor https
  kUnusable,     // empty, or no host or path to take
};

struct Redirect {
  RedirectVerdict verdict;
  HttpAddress target;
};

// A Location value seen from the address that answered it: "/path" keeps
// scheme, host and port; "//host/path" keeps the scheme; an absolute URL may
// switch from http to https but not back; "host/path" without a scheme keeps
// the scheme.
Redirect FollowRedirect(const HttpAddress& from, std::string_view location);

// "http" or "https".
const char* SchemeName(UrlScheme scheme);
