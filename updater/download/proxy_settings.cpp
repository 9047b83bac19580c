/*
 * Chooses the proxy, if any, for one address from the server and bypass strings of ProxySettings.
 * ProxyFor picks the server entry for the address's scheme, or else the first entry that names no
 * scheme. It falls back to a direct route when a bypass pattern matches the host or host:port.
 * Otherwise it parses the chosen entry as an address to get the proxy's host and port.
 */
#include "updater/download/proxy_settings.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Empty pieces between neighbouring separators are skipped, so "a;;b" yields "a" and "b". When no
// separator is left, find_first_of returns npos, which min clamps to the size so the last piece is
// still kept.
std::vector<std::string_view> Entries(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
    if (end > start) entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// "*" stands for any run of characters, also an empty one.
bool MatchesPattern(std::string_view text, std::string_view pattern) {
  // Matches greedily with one backtrack point. On a mismatch after a star, the star swallows one
  // more text character and matching resumes from there. For text "ab.example.com" and pattern
  // "*.example.com", the star first matches nothing and fails at 'a' against '.', then grows until
  // t reaches the dot.
  std::size_t t = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      t = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string_view WithoutScheme(std::string_view text) {
  const std::size_t end = text.find("://");
  return end == std::string_view::npos ? text : text.substr(end + 3);
}

bool Bypassed(const std::string& bypass, const HttpAddress& address) {
  const std::string host = Lower(address.host);
  const std::string hostAndPort = host + ":" + std::to_string(address.port);
  for (const std::string_view entry : Entries(bypass, "; ,\t\r\n")) {
    const std::string pattern = Lower(WithoutScheme(entry));
    if (pattern == "<local>") {
      // "<local>" holds only for a host with neither a dot nor a colon, so qualified names and
      // IPv6 literals never match it.
      if (host.find_first_of(".:") == std::string::npos) return true;
    } else if (MatchesPattern(host, pattern) || MatchesPattern(hostAndPort, pattern)) {
      return true;
    }
  }
  return false;
}

// The server entry for the scheme, else the one for every scheme.
std::optional<std::string_view> ServerFor(const std::string& servers, UrlScheme scheme) {
  std::optional<std::string_view> common;
  for (const std::string_view entry : Entries(servers, "; \t\r\n")) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      // Only the first entry without a scheme is kept, and a matching scheme entry later still
      // wins: for "host:1;https=other:2", an https address gets other:2.
      if (!common) common = entry;
    } else if (Lower(entry.substr(0, equals)) == SchemeName(scheme)) {
      return entry.substr(equals + 1);
    }
  }
  return common;
}

}  // namespace

ProxyRoute ProxyFor(const ProxySettings& settings, const HttpAddress& address) {
  const std::optional<std::string_view> server = ServerFor(settings.servers, address.scheme);
  if (!server || Bypassed(settings.bypass, address)) return {};
  // A proxy is named like a server; an address needs a path to parse.
  const std::optional<HttpAddress> proxy = ParseHttpAddress(std::string(WithoutScheme(*server)) + "/");
  if (!proxy) return {};
  return {proxy->host, proxy->port};
}
