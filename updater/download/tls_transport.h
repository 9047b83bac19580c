#pragma once
// TLS from the platform under an exchange: on Windows, Schannel over the
// plain TCP transport, with the server's chain checked against the system's
// certificate store, host name included. Nothing turns the check off.
// Builds without a platform TLS get a transport that refuses to connect.

#include <memory>

#include "updater/download/transport.h"

std::unique_ptr<Transport> MakeTlsTransport();

// Opens the system's certificate store and builds one chain, which the first
// check of a server would otherwise pay for (some 300 ms under Wine, which
// reads the host's roots then). Safe on any thread, at any time.
void PrepareCertificateChecks();
