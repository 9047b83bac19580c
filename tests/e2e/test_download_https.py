"""The download driver over https from a real nginx whose test root the Wine
prefix trusts: the package, redirects into and within https, the refused
downgrade and refused certificates. A killed https run is resumed in
test_download_nginx.py, beside the plain one."""
import os
import re

import pytest

from support.download_driver import DriverRun, md5_of


def retries(run):
    return [t for t in run.texts() if t.startswith("retry")]


def requests_in(server):
    log = (server.workdir / "logs" / "access.log").read_text()
    return re.findall(r'"GET (\S+) HTTP/1.1" (\d+)', log)


def finished(run, timeout=120):
    try:
        return run.finish(timeout)
    finally:
        run.stop()


@pytest.fixture
def package(update_www):
    data = os.urandom(3 * 1024 * 1024 + 1)
    (update_www / "p.zip").write_bytes(data)
    return data


def test_https_package_is_downloaded_and_verified(tools_dir, nginx_factory, update_www, test_certificates,
                                                   tmp_path, package):
    server = nginx_factory(update_www, tls=test_certificates.good)
    run = DriverRun(tools_dir, tmp_path / "job", server.url("p.zip"), md5_of(package))
    assert finished(run) == 0, run.texts()
    assert retries(run) == []
    assert (run.folder / "update.zip").read_bytes() == package
    assert run.files() == ["update.zip"]
    assert requests_in(server) == [("/p.zip", "206")] * 5


@pytest.mark.parametrize("start", ["http", "https"])
def test_redirect_into_https_is_followed(tools_dir, nginx_factory, update_www, test_certificates, tmp_path, package,
                                         start):
    secure = nginx_factory(update_www, tls=test_certificates.good)
    moved = f"location = /moved.zip {{ return 302 {secure.url('p.zip')}; }}"
    origin = nginx_factory(update_www, moved, tls=test_certificates.good if start == "https" else None)
    run = DriverRun(tools_dir, tmp_path / "job", origin.url("moved.zip"), md5_of(package))
    assert finished(run) == 0, run.texts()
    assert retries(run) == []
    assert (run.folder / "update.zip").read_bytes() == package
    assert requests_in(origin) == [("/moved.zip", "302")]
    assert requests_in(secure) == [("/p.zip", "206")] * 5


def test_redirect_from_https_to_http_is_refused_and_counted(tools_dir, nginx_factory, update_www, test_certificates,
                                                            tmp_path, package):
    plain = nginx_factory(update_www)
    moved = f"location = /moved.zip {{ return 302 {plain.url('p.zip')}; }}"
    secure = nginx_factory(update_www, moved, tls=test_certificates.good)
    run = DriverRun(tools_dir, tmp_path / "job", secure.url("moved.zip"), md5_of(package))
    assert finished(run) == 1, run.texts()
    assert retries(run) == [f"retry {n}" for n in range(10)]
    assert f"redirect to {plain.url('p.zip')} refused: from https to http" in run.records()
    assert requests_in(plain) == []
    assert run.files() == []


@pytest.mark.parametrize("certificate, reason", [("unknown_root", "unknown root"), ("wrong_name", "wrong name"),
                                                 ("expired", "expired")])
def test_bad_certificate_fails_every_attempt_and_says_why(tools_dir, nginx_factory, update_www, test_certificates,
                                                          tmp_path, package, certificate, reason):
    server = nginx_factory(update_www, tls=getattr(test_certificates, certificate))
    run = DriverRun(tools_dir, tmp_path / "job", server.url("p.zip"), md5_of(package))
    assert finished(run) == 1, run.texts()
    assert retries(run) == [f"retry {n}" for n in range(10)]
    failures = [r for r in run.records() if r.startswith("probe of ")]
    assert len(failures) == 10
    assert all(f"certificate of localhost refused: {reason} (0x" in r for r in failures), failures
    assert requests_in(server) == []
    assert run.files() == []
