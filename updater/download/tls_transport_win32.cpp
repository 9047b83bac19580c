// Schannel over the plain TCP transport. The credentials ask for manual
// validation: the chain is checked here, against the system's store and the
// server's name, the same way on Windows and under Wine.

#include "updater/download/tls_transport.h"

#define SECURITY_WIN32
#include <windows.h>
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/ansi_code_page.h"
#include "updater/download/proxy_tunnel.h"
#include "updater/download/tcp_transport.h"

namespace {

// Formats a status as 0x followed by eight hex digits with leading zeros, so 1 becomes 0x00000001.
std::string Hex(unsigned long code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", code);
  return text;
}

[[noreturn]] void Fail(const std::string& what, SECURITY_STATUS status) {
  throw std::runtime_error("TLS " + what + " failed (" + Hex(static_cast<unsigned long>(status)) + ")");
}

// Wine tells an unknown root only in the chain's status, not through the
// policy: the status decides as well.
DWORD PolicyErrorOf(DWORD trustErrors) {
  // The checks run in this order, so a chain that is both expired and of unknown root is reported
  // as expired. Any other trust error still refuses, as a chaining error.
  if (trustErrors & CERT_TRUST_IS_NOT_TIME_VALID) return static_cast<DWORD>(CERT_E_EXPIRED);
  if (trustErrors & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN)) {
    return static_cast<DWORD>(CERT_E_UNTRUSTEDROOT);
  }
  if (trustErrors & CERT_TRUST_IS_REVOKED) return static_cast<DWORD>(CERT_E_REVOKED);
  if (trustErrors & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) return static_cast<DWORD>(CERT_E_WRONG_USAGE);
  return trustErrors != 0 ? static_cast<DWORD>(CERT_E_CHAINING) : 0;
}

std::string ReasonOf(DWORD policyError) {
  switch (static_cast<HRESULT>(policyError)) {
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
      // A chaining error also reads as an unknown root, since PolicyErrorOf returns it for every
      // trust error it does not name.
      return "unknown root";
    case CERT_E_CN_NO_MATCH:
      return "wrong name";
    case CERT_E_EXPIRED:
      return "expired";
    case CERT_E_REVOKED:
      return "revoked";
    case CERT_E_WRONG_USAGE:
      return "not for servers";
    default:
      return "refused";
  }
}

struct CertificateDeleter {
  void operator()(const CERT_CONTEXT* certificate) const { ::CertFreeCertificateContext(certificate); }
};

struct ChainDeleter {
  void operator()(const CERT_CHAIN_CONTEXT* chain) const { ::CertFreeCertificateChain(chain); }
};

class SchannelTransport final : public Transport {
 public:
  ~SchannelTransport() override {
    // Each handle is freed only if it was acquired, context before credentials.
    if (haveContext_) ::DeleteSecurityContext(&context_);
    if (haveCredentials_) ::FreeCredentialsHandle(&credentials_);
  }

  void SetDeadline(std::chrono::steady_clock::time_point moment) override { tcp_.SetDeadline(moment); }

  void Connect(const HttpAddress& address, const ProxyRoute& route) override {
    // Through a proxy, the TCP connection reaches the proxy, so the tunnel must be open before the
    // handshake starts. host_ must be set before Handshake, which names the server with it.
    tcp_.Connect(address, route);
    if (!route.Direct()) OpenTunnel(tcp_, address);
    host_ = platform::AnsiToUtf16(address.host);
    AcquireCredentials();
    Handshake();
    VerifyServer(address.host);
    // The header, trailer and largest message sizes are what Send needs to frame records.
    const SECURITY_STATUS status = ::QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_);
    if (status != SEC_E_OK) Fail("stream sizes", status);
  }

  void Send(const std::string& bytes) override {
    for (std::size_t sent = 0; sent < bytes.size();) {
      // Splits the bytes into records of at most cbMaximumMessage plaintext each, with space for
      // header and trailer. With a 16384-byte maximum, 40000 bytes become records of 16384, 16384
      // and 7232.
      const std::size_t size = std::min<std::size_t>(bytes.size() - sent, sizes_.cbMaximumMessage);
      std::string record(sizes_.cbHeader + size + sizes_.cbTrailer, '\0');
      record.replace(sizes_.cbHeader, size, bytes, sent, size);
      SecBuffer buffers[4] = {
          {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
          {static_cast<ULONG>(size), SECBUFFER_DATA, record.data() + sizes_.cbHeader},
          {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes_.cbHeader + size},
          {0, SECBUFFER_EMPTY, nullptr},
      };
      SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
      const SECURITY_STATUS status = ::EncryptMessage(&context_, 0, &description, 0);
      if (status != SEC_E_OK) Fail("encryption", status);
      // EncryptMessage may report a shorter trailer than was reserved, so only the sizes it wrote
      // are sent.
      record.resize(buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
      tcp_.Send(record);
      sent += size;
    }
  }

  bool Receive(std::string_view& chunk) override {
    // plain_ is reused on each call, so the returned chunk stays valid only until the next
    // Receive.
    plain_.clear();
    for (;;) {
      DecryptWholeRecords();
      // Decrypted data is handed over before a close is reported, so the last bytes before
      // close_notify are not lost.
      if (!plain_.empty() || closedByServer_) {
        chunk = plain_;
        receiveText_ = plain_.empty() ? "end of stream" : tcp_.ReceiveText();
        return !plain_.empty();
      }
      std::string_view raw;
      if (!tcp_.Receive(raw)) {
        // An orderly TCP end between records ends the stream too; one inside
        // a record cut it short.
        closedByServer_ = tcp_.EndOfStream() && incoming_.size() == consumed_;
        if (closedByServer_) {
          receiveText_ = "end of stream";
        } else {
          receiveText_ = tcp_.EndOfStream() ? "connection ended inside a TLS record" : tcp_.ReceiveText();
        }
        chunk = {};
        return false;
      }
      Keep(raw);
    }
  }

  bool EndOfStream() const override { return closedByServer_; }
  std::string ReceiveText() const override { return receiveText_; }
  void Close() override { tcp_.Close(); }

 private:
  // ALLOCATE_MEMORY makes Schannel allocate output tokens, which HandshakeStep frees with
  // FreeContextBuffer.
  static constexpr DWORD kContextRequest =
      ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;

  void AcquireCredentials() {
    SCHANNEL_CRED settings{};
    settings.dwVersion = SCHANNEL_CRED_VERSION;
    // Manual validation leaves the certificate check to VerifyServer after the handshake, and no
    // client certificate is offered.
    settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    const SECURITY_STATUS status =
        ::AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr,
                                    &settings, nullptr, nullptr, &credentials_, nullptr);
    if (status != SEC_E_OK) Fail("credentials", status);
    haveCredentials_ = true;
  }

  // Appends bytes from the server to what is not yet decrypted.
  void Keep(std::string_view raw) {
    // Consumed bytes are dropped only when new bytes arrive. Pointers into incoming_ that were
    // passed to Schannel therefore stay valid during a decrypt or handshake step.
    if (consumed_ > 0) {
      incoming_.erase(0, consumed_);
      consumed_ = 0;
    }
    incoming_.append(raw);
  }

  bool ReadMore() {
    std::string_view raw;
    if (!tcp_.Receive(raw)) return false;
    Keep(raw);
    return true;
  }

  // Runs the handshake from its first message, or a renegotiation from the
  // bytes already received, until the context is complete.
  void Handshake() {
    SECURITY_STATUS status = HandshakeStep();
    for (;;) {
      if (status == SEC_E_OK) return;
      // More bytes are needed when a message is incomplete, or when the server must speak next and
      // nothing is left unread.
      if (status == SEC_E_INCOMPLETE_MESSAGE || (status == SEC_I_CONTINUE_NEEDED && incoming_.size() == consumed_)) {
        if (!ReadMore()) throw std::runtime_error("TLS handshake: connection ended (" + tcp_.ReceiveText() + ")");
      } else if (status != SEC_I_CONTINUE_NEEDED && status != SEC_I_INCOMPLETE_CREDENTIALS) {
        Fail("handshake", status);
      }
      status = HandshakeStep();
    }
  }

  SECURITY_STATUS HandshakeStep() {
    SecBuffer input[2] = {
        {static_cast<ULONG>(incoming_.size() - consumed_), SECBUFFER_TOKEN, incoming_.data() + consumed_},
        {0, SECBUFFER_EMPTY, nullptr},
    };
    SecBufferDesc inputDescription{SECBUFFER_VERSION, 2, input};
    SecBuffer output{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outputDescription{SECBUFFER_VERSION, 1, &output};
    DWORD attributes = 0;
    // The first call has no context and no input, and it produces the client hello.
    const bool first = !haveContext_;
    const SECURITY_STATUS status = ::InitializeSecurityContextW(
        &credentials_, first ? nullptr : &context_, host_.data(), kContextRequest, 0, 0,
        first ? nullptr : &inputDescription, 0, &context_, &outputDescription, &attributes, nullptr);
    // The context exists once the first call has succeeded or asked to continue; only then does
    // the destructor delete it.
    if (first && (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED)) haveContext_ = true;
    if (output.pvBuffer) {
      const std::string token(static_cast<const char*>(output.pvBuffer), output.cbBuffer);
      ::FreeContextBuffer(output.pvBuffer);
      // Every token Schannel produces goes to the server at once.
      if (!token.empty()) tcp_.Send(token);
    }
    // An incomplete message consumes nothing, so the next step retries with the same bytes plus
    // more. Otherwise every byte except the extra ones, which belong to the next message, counts
    // as used.
    if (!first && status != SEC_E_INCOMPLETE_MESSAGE) {
      const std::size_t extra = input[1].BufferType == SECBUFFER_EXTRA ? input[1].cbBuffer : 0;
      consumed_ = incoming_.size() - extra;
    }
    return status;
  }

  void VerifyServer(const std::string& name) {
    const CERT_CONTEXT* received = nullptr;
    // Schannel returns its own reference to the server's certificate, which the unique_ptr below
    // releases.
    SECURITY_STATUS status = ::QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &received);
    if (status != SEC_E_OK || !received) Fail("server certificate", status);
    const std::unique_ptr<const CERT_CONTEXT, CertificateDeleter> certificate(received);

    char serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
    char* usages[] = {serverAuth};
    CERT_CHAIN_PARA chainPara{};
    chainPara.cbSize = sizeof chainPara;
    chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
    chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    const CERT_CHAIN_CONTEXT* built = nullptr;
    // The chain is built with the certificates the server sent as an extra store, for the
    // server-authentication usage only.
    if (!::CertGetCertificateChain(nullptr, certificate.get(), nullptr, certificate->hCertStore, &chainPara, 0, nullptr,
                                   &built)) {
      throw std::runtime_error("certificate of " + name + ": no chain (" + Hex(::GetLastError()) + ")");
    }
    const std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainDeleter> chain(built);

    HTTPSPolicyCallbackData server{};
    server.cbStruct = sizeof server;
    server.dwAuthType = AUTHTYPE_SERVER;
    server.pwszServerName = host_.data();
    CERT_CHAIN_POLICY_PARA policyPara{};
    policyPara.cbSize = sizeof policyPara;
    policyPara.pvExtraPolicyPara = &server;
    CERT_CHAIN_POLICY_STATUS policy{};
    policy.cbSize = sizeof policy;
    if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policyPara, &policy)) {
      throw std::runtime_error("certificate of " + name + ": policy not checked (" + Hex(::GetLastError()) + ")");
    }
    // policy.dwError decides when it is set. Only a policy that passed falls back to the chain's
    // own trust status.
    const DWORD error = policy.dwError != 0 ? policy.dwError : PolicyErrorOf(chain->TrustStatus.dwErrorStatus);
    if (error != 0) {
      throw std::runtime_error("certificate of " + name + " refused: " + ReasonOf(error) + " (" + Hex(error) + ")");
    }
  }

  // Decrypts every whole record received so far into plain_.
  void DecryptWholeRecords() {
    // The loop stops after close_notify, so bytes after it are never decrypted.
    while (consumed_ < incoming_.size() && !closedByServer_) {
      SecBuffer buffers[4] = {
          {static_cast<ULONG>(incoming_.size() - consumed_), SECBUFFER_DATA, incoming_.data() + consumed_},
          {0, SECBUFFER_EMPTY, nullptr},
          {0, SECBUFFER_EMPTY, nullptr},
          {0, SECBUFFER_EMPTY, nullptr},
      };
      SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
      const SECURITY_STATUS status = ::DecryptMessage(&context_, &description, 0, nullptr);
      // A partial record waits in incoming_ for more bytes from Receive.
      if (status == SEC_E_INCOMPLETE_MESSAGE) return;
      if (status == SEC_I_CONTEXT_EXPIRED) {
        closedByServer_ = true;  // the server's close_notify
        return;
      }
      if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) Fail("decryption", status);
      std::size_t extra = 0;
      for (const SecBuffer& buffer : buffers) {
        // Decryption happens in place, so the data buffer points into incoming_ and is copied out
        // before Keep can erase it.
        if (buffer.BufferType == SECBUFFER_DATA) plain_.append(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
        if (buffer.BufferType == SECBUFFER_EXTRA) extra = buffer.cbBuffer;
      }
      // consumed_ must be set before Handshake, which reads from consumed_ onward.
      consumed_ = incoming_.size() - extra;
      // The server asks for a new handshake; what follows belongs to it.
      if (status == SEC_I_RENEGOTIATE) Handshake();
    }
  }

  TcpTransport tcp_;
  std::wstring host_;
  CredHandle credentials_{};
  bool haveCredentials_ = false;
  CtxtHandle context_{};
  bool haveContext_ = false;
  SecPkgContext_StreamSizes sizes_{};
  std::string incoming_;       // bytes from the server
  std::size_t consumed_ = 0;   // of incoming_, already decrypted or used
  std::string plain_;          // what the last Receive handed over
  bool closedByServer_ = false;
  std::string receiveText_;
};

}  // namespace

std::unique_ptr<Transport> MakeTlsTransport() { return std::make_unique<SchannelTransport>(); }

void PrepareCertificateChecks() {
  // Opening the store and building one chain only warms the caches. A failure anywhere just leaves
  // the cost to the first real check.
  const HCERTSTORE roots = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
  if (!roots) return;
  // Any certificate serves, because only the chain building matters and its result is discarded.
  if (const CERT_CONTEXT* any = ::CertEnumCertificatesInStore(roots, nullptr)) {
    CERT_CHAIN_PARA chainPara{};
    chainPara.cbSize = sizeof chainPara;
    const CERT_CHAIN_CONTEXT* chain = nullptr;
    if (::CertGetCertificateChain(nullptr, any, nullptr, nullptr, &chainPara, 0, nullptr, &chain)) {
      ::CertFreeCertificateChain(chain);
    }
    ::CertFreeCertificateContext(any);
  }
  ::CertCloseStore(roots, 0);
}
