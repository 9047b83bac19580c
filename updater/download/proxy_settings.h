#pragma once
// The user's proxy settings in the form the system keeps them, and the route
// they give an address.

#include <string>

#include "updater/download/http_address.h"
#include "updater/download/transport.h"

struct ProxySettings {
  // "host:port" for every scheme, or per scheme "http=host:port;https=...";
  // entries are separated by semicolons or blanks.
  std::string servers;
  // Hosts reached without the proxy, separated by semicolons, commas or
  // blanks: names with "*" wildcards (letter case ignored), and "<local>"
  // for names without a dot.
  std::string bypass;
};

// The proxy for the address's scheme (port 80 when none is given), unless the
// bypass list names its host; a direct route otherwise.
ProxyRoute ProxyFor(const ProxySettings& settings, const HttpAddress& address);
