// Adds a certificate to the local machine's Root store, or removes it.
//   trust_root.exe add|remove FILE.der
// Exit code 0 when done, 1 when the store or the file says no, 2 on a wrong
// command line.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<BYTE> ReadAll(const wchar_t* path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Remove(HCERTSTORE store, const std::vector<BYTE>& der) {
  const CERT_CONTEXT* wanted =
      ::CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (!wanted) return false;
  const CERT_CONTEXT* found =
      ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr);
  ::CertFreeCertificateContext(wanted);
  // Absent already is what was asked for.
  return !found || ::CertDeleteCertificateFromStore(found);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || (std::wcscmp(argv[1], L"add") != 0 && std::wcscmp(argv[1], L"remove") != 0)) {
    std::fputs("usage: trust_root add|remove FILE.der\n", stderr);
    return 2;
  }
  const std::vector<BYTE> der = ReadAll(argv[2]);
  if (der.empty()) return 1;
  const HCERTSTORE store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (!store) return 1;
  const bool done = std::wcscmp(argv[1], L"add") == 0
                        ? ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                                             static_cast<DWORD>(der.size()),
                                                             CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE
                        : Remove(store, der);
  ::CertCloseStore(store, 0);
  return done ? 0 : 1;
}
