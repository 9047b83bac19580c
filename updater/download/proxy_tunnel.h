#pragma once
// The proxy exchange of an https request: CONNECT asks the proxy for a
// tunnel to the server, through which the TLS handshake then runs.

#include "updater/download/http_address.h"
#include "updater/download/transport.h"

// Over a transport connected to the proxy. Throws when the proxy refuses
// (any answer but 2xx) or does not answer.
void OpenTunnel(Transport& toProxy, const HttpAddress& server);
