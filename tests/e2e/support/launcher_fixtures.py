"""Fixtures of the launcher's tests; a test module imports those it uses."""
import pytest

from support.launcher_roads import ClientRecord
from support.launcher_site import InstallSite


@pytest.fixture
def site(tmp_path, bin_dir):
    """An installation folder holding the launcher."""
    return InstallSite(tmp_path / "install", bin_dir)


@pytest.fixture
def clients(tools_dir, tmp_path):
    """The stand-in clients of the test, ended afterwards by their ids."""
    record = ClientRecord(tools_dir, tmp_path / "clients.record")
    yield record
    record.end_all()
