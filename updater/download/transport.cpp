/*
 * Picks the stream for a scheme: platform TLS for https, plain TCP for every other scheme.
 */
#include "updater/download/transport.h"

#include "updater/download/tcp_transport.h"
#include "updater/download/tls_transport.h"

std::unique_ptr<Transport> MakeTransport(UrlScheme scheme) {
  if (scheme == UrlScheme::kHttps) return MakeTlsTransport();
  return std::make_unique<TcpTransport>();
}
