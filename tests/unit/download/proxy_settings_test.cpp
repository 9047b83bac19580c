/*
 * A table-driven check of ProxyFor, which maps proxy settings (a server list and a bypass list)
 * and a URL to either a host and port or a direct route. The cases cover a single server used for
 * every scheme and entries given per scheme. They also cover the default port 80, servers that
 * cannot be used, and bypass entries given by name, wildcard, port and <local>. RouteOf reduces
 * each route to comparable text.
 */
#include <gtest/gtest.h>

#include <string>

#include "updater/download/proxy_settings.h"

namespace {

// "host:port" of the route, or "direct".
std::string RouteOf(const ProxySettings& settings, const char* url) {
  // Every URL in the table is well formed, so dereferencing the parse result is fine.
  const ProxyRoute route = ProxyFor(settings, *ParseHttpAddress(url));
  return route.Direct() ? "direct" : route.host + ":" + std::to_string(route.port);
}

TEST(ProxyFor, TakesTheServerForTheSchemeUnlessTheHostIsBypassed) {
  // In each settings pair, the first text is the server list and the second is the bypass list.
  const struct {
    const char* name;
    ProxySettings settings;
    const char* url;
    const char* route;
  } cases[] = {
      {"one proxy for every scheme", {"proxy:3128", ""}, "https://updates.example/p.zip", "proxy:3128"},
      {"same for plain http", {"proxy:3128", ""}, "http://updates.example/p.zip", "proxy:3128"},
      {"port 80 when none is given", {"proxy", ""}, "http://updates.example/p.zip", "proxy:80"},
      {"written as an address", {"http://proxy:8080", ""}, "https://a/p.zip", "proxy:8080"},
      {"per scheme: https", {"http=plain:1;https=secure:2", ""}, "https://a/p.zip", "secure:2"},
      {"per scheme: http", {"http=plain:1;https=secure:2", ""}, "http://a/p.zip", "plain:1"},
      {"per scheme, letter case ignored", {"HTTPS=secure:2", ""}, "https://a/p.zip", "secure:2"},
      {"per scheme, none for https", {"http=plain:1 ftp=f:3", ""}, "https://a/p.zip", "direct"},
      {"no server", {"", ""}, "https://a/p.zip", "direct"},
      {"an unusable server", {"proxy:port", ""}, "https://a/p.zip", "direct"},
      {"bypassed by name", {"proxy:3128", "intranet;updates.example"}, "https://updates.example/p.zip", "direct"},
      {"bypassed by wildcard", {"proxy:3128", "*.example"}, "https://cdn.updates.EXAMPLE/p.zip", "direct"},
      {"wildcard that does not match", {"proxy:3128", "*.example"}, "https://example.org/p.zip", "proxy:3128"},
      {"bypassed with its port", {"proxy:3128", "a:8443"}, "https://a:8443/p.zip", "direct"},
      {"other port not bypassed", {"proxy:3128", "a:8443"}, "https://a/p.zip", "proxy:3128"},
      {"<local>: a name without a dot", {"proxy:3128", "<local>"}, "https://intranet/p.zip", "direct"},
      {"<local>: not for a dotted name", {"proxy:3128", "<local>"}, "https://updates.example/p.zip", "proxy:3128"},
      {"<local>: not for an address", {"proxy:3128", "<local>"}, "https://127.0.0.1/p.zip", "proxy:3128"},
      {"bypass entries by commas and blanks", {"proxy:3128", "x, y  a"}, "https://a/p.zip", "direct"},
  };
  // The expectations show several rules: scheme names match in any letter case, and a missing
  // entry for the URL's scheme or a port that is not a number gives a direct route. A bypass entry
  // with a port matches only that port, wildcard matching ignores letter case, and <local> covers
  // only names without a dot, not dotted addresses.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RouteOf(c.settings, c.url), c.route);
  }
}

}  // namespace
