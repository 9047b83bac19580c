"""The download driver behind the user's proxy, set in the prefix as Windows
sets it: https through a CONNECT tunnel, plain http through absolute
requests, the bypass list, and a proxy that refuses or is not there."""
import os
import re

import pytest

from support import user_proxy
from support.download_driver import DriverRun, md5_of
from support.nginx import free_port
from support.recording_proxy import RecordingProxy


@pytest.fixture
def proxy_settings():
    """Sets the user's proxy for one test and takes it out afterwards."""
    yield user_proxy.set_proxy
    user_proxy.clear()


@pytest.fixture
def proxies():
    made = []

    def make(refuse=False):
        made.append(RecordingProxy(refuse))
        return made[-1]
    yield make
    for proxy in made:
        proxy.stop()


@pytest.fixture
def package(update_www):
    data = os.urandom(1024 * 1024 + 3)
    (update_www / "p.zip").write_bytes(data)
    return data


def retries(run):
    return [t for t in run.texts() if t.startswith("retry")]


def served(server):
    return re.findall(r'"GET (\S+) HTTP/1.1" (\d+)', (server.workdir / "logs" / "access.log").read_text())


def finished(run, timeout=120):
    try:
        return run.finish(timeout)
    finally:
        run.stop()


@pytest.mark.parametrize("scheme", ["https", "http"])
def test_download_goes_through_the_users_proxy(tools_dir, nginx_factory, update_www, test_certificates, tmp_path,
                                                package, proxy_settings, proxies, scheme):
    server = nginx_factory(update_www, tls=test_certificates.good if scheme == "https" else None)
    proxy = proxies()
    proxy_settings(f"127.0.0.1:{proxy.port}")
    # Only the proxy knows where this name is.
    url = f"{scheme}://updates.test:{server.port}/p.zip"
    run = DriverRun(tools_dir, tmp_path / "job", url, md5_of(package))
    assert finished(run) == 0, (run.texts(), run.records())
    assert retries(run) == []
    assert (run.folder / "update.zip").read_bytes() == package
    expected = (f"CONNECT updates.test:{server.port} HTTP/1.1" if scheme == "https"
                else f"GET {url} HTTP/1.1")
    assert proxy.request_lines() == [expected] * 5
    assert served(server) == [("/p.zip", "206")] * 5


def test_bypassed_host_is_reached_directly(tools_dir, nginx_factory, update_www, test_certificates, tmp_path,
                                           package, proxy_settings, proxies):
    server = nginx_factory(update_www, tls=test_certificates.good)
    proxy = proxies()
    proxy_settings(f"127.0.0.1:{proxy.port}", bypass="intranet;localhost")
    run = DriverRun(tools_dir, tmp_path / "job", server.url("p.zip"), md5_of(package))
    assert finished(run) == 0, (run.texts(), run.records())
    assert proxy.request_lines() == []
    assert served(server) == [("/p.zip", "206")] * 5


@pytest.mark.parametrize("proxy_state, reason", [("refusing", "proxy refused the tunnel: status 403"),
                                                 ("not there", "connect: ")])
def test_proxy_that_refuses_or_is_down_fails_counted_attempts(tools_dir, nginx_factory, update_www,
                                                              test_certificates, tmp_path, package, proxy_settings,
                                                              proxies, proxy_state, reason):
    server = nginx_factory(update_www, tls=test_certificates.good)
    port = proxies(refuse=True).port if proxy_state == "refusing" else free_port()
    proxy_settings(f"127.0.0.1:{port}")
    run = DriverRun(tools_dir, tmp_path / "job", server.url("p.zip"), md5_of(package))
    assert finished(run) == 1, run.texts()
    assert retries(run) == [f"retry {n}" for n in range(10)]
    failures = [r for r in run.records() if r.startswith("probe of ")]
    assert len(failures) == 10 and all(reason in r for r in failures), failures
    assert served(server) == []
    assert run.files() == []
