#include "updater/download/tls_transport.h"

#include <stdexcept>

#include "updater/download/tcp_transport.h"

namespace {

// The native build is for sanitizers and fuzzing; https is a Windows matter.
class UnavailableTls : public TcpTransport {
 public:
  void Connect(const HttpAddress&, const ProxyRoute&) override {
    throw std::runtime_error("https is not available in this build");
  }
};

}  // namespace

std::unique_ptr<Transport> MakeTlsTransport() { return std::make_unique<UnavailableTls>(); }

void PrepareCertificateChecks() {}
