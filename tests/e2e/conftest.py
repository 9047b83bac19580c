"""Fixtures shared by the end-to-end tests of the real programs under Wine."""
import os
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).parent))

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The Windows build under test, chosen by the test session: the shipped 32-bit
# one where this kernel runs 32-bit programs, else the 64-bit one.
WIN_TREE = os.environ.get("WIN_TREE", "win32")
WIN_BUILD = ROOT / "build" / WIN_TREE


@pytest.fixture(scope="session")
def bin_dir():
    """The programs as shipped (Updater.exe, TAVRENLaunch.exe, zlib.dll)."""
    return WIN_BUILD / "bin"


@pytest.fixture(scope="session")
def tools_dir():
    """Helpers for tests and the demo: stand-in client and the like."""
    return WIN_BUILD / "tools"


def pytest_collection_modifyitems(config, items):
    if "WINEPREFIX" not in os.environ:
        skip = pytest.mark.skip(reason="run through scripts/test, which provides the Wine session")
        for item in items:
            item.add_marker(skip)


@pytest.fixture
def nginx_factory(tmp_path):
    """Starts nginx servers for the test and stops them afterwards; `tls` is a
    (certificate, key) pair for https."""
    from support.nginx import Nginx

    servers = []

    def make(root, locations="", tls=None):
        server = Nginx(tmp_path / f"nginx{len(servers)}", root, locations, tls)
        servers.append(server)
        return server

    yield make
    for server in servers:
        server.stop()


@pytest.fixture
def update_tree(tmp_path, bin_dir, tools_dir):
    """An installation laid out like the client's, with the shipped programs;
    every process the test starts through it is ended afterwards."""
    from support.update_tree import UpdateTree

    tree = UpdateTree(tmp_path / "install", bin_dir, tools_dir)
    yield tree
    tree.stop_all()


@pytest.fixture
def update_www():
    """A folder nginx's unprivileged workers can read, for update packages."""
    import shutil
    import tempfile

    folder = tempfile.mkdtemp(prefix="update-www-")
    os.chmod(folder, 0o755)
    yield pathlib.Path(folder)
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture(scope="session")
def test_certificates(tmp_path_factory, tools_dir):
    """Certificates made for this run; their root is in the prefix's machine
    Root store until the run ends."""
    import subprocess

    from support import wine
    from support.tls_certs import TestCertificates

    certificates = TestCertificates(tmp_path_factory.mktemp("certificates"))

    def trust(action):
        subprocess.run([wine.WINE, str(tools_dir / "trust_root.exe"), action, str(certificates.root_der)],
                       env=wine.wine_env(), check=True, timeout=60,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    trust("add")
    yield certificates
    trust("remove")
