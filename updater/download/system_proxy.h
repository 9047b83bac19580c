#pragma once
// The current user's proxy for an address, from the system's settings: a
// fixed proxy with its bypass list, or automatic configuration where the
// platform resolves it. May block (automatic configuration fetches and runs
// a script): callers bound it. Builds without such settings go direct.

#include "updater/download/http_address.h"
#include "updater/download/transport.h"

ProxyRoute SystemProxyFor(const HttpAddress& address);
