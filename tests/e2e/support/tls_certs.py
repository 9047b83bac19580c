"""Test certificates made with openssl at test time: a root the tests add to
the Wine prefix's machine Root store, a root nobody trusts, and server
certificates for localhost that are good, for another name, expired, or from
the unknown root."""
import subprocess
from pathlib import Path

# Wine matches a certificate's DNS names, not IP addresses: tests address the
# server as localhost. updates.test is a name only a proxy resolves.
GOOD_NAMES = ["localhost", "updates.test"]

_CA_CONFIG = """
[ca]
default_ca = test_ca
[test_ca]
database = {dir}/index.txt
new_certs_dir = {dir}
serial = {dir}/serial
default_md = sha256
policy = any_name
copy_extensions = copy
unique_subject = no
[any_name]
commonName = supplied
"""


def _openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True, timeout=60)


class TestCertificates:
    def __init__(self, folder):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        (self.folder / "index.txt").write_text("")
        (self.folder / "serial").write_text("1000\n")
        (self.folder / "ca.cnf").write_text(_CA_CONFIG.format(dir=self.folder))
        # Every validity lies inside its root's, so that only the one meant fails.
        since, until = "20200101000000Z", "20991231000000Z"
        self.root_der = self._root("trusted", since, until)
        self._root("unknown", since, until)
        self.good = self._server("good", "trusted", GOOD_NAMES, "20200102000000Z", "20991230000000Z")
        self.wrong_name = self._server("wrong-name", "trusted", ["elsewhere.test"], "20200102000000Z",
                                       "20991230000000Z")
        self.expired = self._server("expired", "trusted", GOOD_NAMES, "20200102000000Z", "20200201000000Z")
        self.unknown_root = self._server("unknown-root", "unknown", GOOD_NAMES, "20200102000000Z",
                                         "20991230000000Z")

    def _root(self, name, start, end):
        _openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key", "-out", f"{name}.csr",
                 "-subj", f"/CN=Updater test root {name}",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=self.folder)
        _openssl("ca", "-batch", "-config", "ca.cnf", "-selfsign", "-keyfile", f"{name}.key", "-in", f"{name}.csr",
                 "-out", f"{name}.pem", "-startdate", start, "-enddate", end, "-notext", cwd=self.folder)
        _openssl("x509", "-in", f"{name}.pem", "-outform", "der", "-out", f"{name}.der", cwd=self.folder)
        return self.folder / f"{name}.der"

    def _server(self, name, root, dns_names, start, end):
        """(certificate, key) of a server certificate signed by `root`."""
        san = ",".join(f"DNS:{n}" for n in dns_names)
        _openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key", "-out", f"{name}.csr",
                 "-subj", f"/CN={dns_names[0]}", "-addext", f"subjectAltName={san}",
                 "-addext", "extendedKeyUsage=serverAuth", cwd=self.folder)
        _openssl("ca", "-batch", "-config", "ca.cnf", "-cert", f"{root}.pem", "-keyfile", f"{root}.key",
                 "-in", f"{name}.csr", "-out", f"{name}.pem", "-startdate", start, "-enddate", end, "-notext",
                 cwd=self.folder)
        return self.folder / f"{name}.pem", self.folder / f"{name}.key"
