"""Every failed download says why in updater.log, and only there: one record
for each failed attempt, one when the job ends. The debugger output carries
what it always carried."""
import hashlib
import os
import re
import subprocess
import threading

import pytest

from support import update_screen as screen, wine
from support.log_files import DOWNLOAD_RECORD, records, text_of
from support.scripted_http import ScriptedHttpServer, answer, serve_range
from support.update_windows import ENGLISH_TITLE, updater_window

PACKAGE = os.urandom(3 << 20)


def md5_of(data):
    return hashlib.md5(data).hexdigest()


def updater_log(tree):
    return tree.client / "logs" / "updater.log"


def texts(tree):
    path = updater_log(tree)
    return [text_of(r) for r in records(path)] if path.exists() else []


def first_attempt_record(tree, timeout=60):
    found = wine.wait_for(lambda: [t for t in texts(tree) if t.startswith("download attempt 1 of 10 failed: ")],
                          timeout=timeout, interval=0.1)
    assert found, f"no record of the first attempt: {texts(tree)}"
    return found[0]


def assert_debugger_output_unchanged(tree, result):
    """The debugger got every record but the new ones, and none of those."""
    file_records = records(updater_log(tree))[1:]  # after the version record
    assert [r for r in file_records if not DOWNLOAD_RECORD.match(text_of(r))] == result.debug
    assert not any(DOWNLOAD_RECORD.match(text_of(r)) for r in result.debug)


@pytest.fixture
def small_volume(update_tree):
    """The updater's folder as a 16 MiB volume of its own (tmpfs), holding the
    updater and zlib.dll as before."""
    temp = update_tree.temp
    saved = {p.name: p.read_bytes() for p in temp.iterdir()}
    made = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16m", "tmpfs", str(temp)], capture_output=True,
                          timeout=30)
    if made.returncode != 0:
        pytest.skip(f"cannot mount a small volume: {made.stderr.decode().strip()}")
    for name, data in saved.items():
        (temp / name).write_bytes(data)
    yield temp
    update_tree.stop_all()
    subprocess.run(["umount", str(temp)], check=False, timeout=30)


def fill(folder):
    """Fills the volume of `folder` to the last byte."""
    with open(folder / "filler", "wb", buffering=0) as out:
        for size in (1 << 16, 4096, 1):
            try:
                while out.write(bytes(size)):
                    pass
            except OSError:
                pass


# --- the servers of the cases: (url, md5) for the updater ---

def nginx_server(locations, package=PACKAGE, md5=None):
    def make(ctx):
        (ctx.www / "pkg.zip").write_bytes(package)
        server = ctx.nginx(ctx.www, locations)
        return server.url("pkg.zip"), md5 or md5_of(package)
    return make


def scripted_server(script):
    def make(ctx):
        server = ScriptedHttpServer(lambda e: script(e, ctx))
        ctx.servers.append(server)
        return server.url("pkg.zip"), md5_of(PACKAGE)
    return make


def wrong_range(e, ctx):
    # A cache that sends the whole package as a "partial" answer to segment 1.
    if e.index > 0 and e.range_start() == len(PACKAGE) // 4:
        return answer(e, 206, b"Content-Range: bytes 0-%d/%d\r\n" % (len(PACKAGE) - 1, len(PACKAGE)), PACKAGE)
    serve_range(e, PACKAGE)


def claims_terabytes(e, ctx):
    # Every range answered with a 206 that claims 4 TB, closed after 10 bytes.
    answer(e, 206, b"Content-Range: bytes 0-9/4000000000000\r\n", b"x" * 10)


def short_body(e, ctx):
    # Claims a package that fits, then ends every range after 10 bytes.
    start = e.range_start()
    answer(e, 206, b"Content-Range: bytes %d-%d/3000000\r\n" % (start, start + 9), b"x" * 10)


def closes_mid_body(e, ctx):
    if e.index == 0:
        return serve_range(e, PACKAGE)
    # Announces the rest of the package, sends 100 kB of it and closes.
    start = e.range_start()
    rest = len(PACKAGE) - start
    answer(e, 206, b"Content-Range: bytes %d-%d/%d\r\nContent-Length: %d\r\n" % (start, len(PACKAGE) - 1,
                                                                              len(PACKAGE), rest),
           PACKAGE[start:start + 100_000])


def volume_fills_during_the_download(e, ctx):
    if e.index > 0:
        with ctx.lock:
            if not ctx.filled:
                fill(ctx.temp)
                ctx.filled = True
    serve_range(e, PACKAGE)


class Context:
    def __init__(self, tree, www, nginx_factory):
        self.temp = tree.temp
        self.www = www
        self.nginx = nginx_factory
        self.servers = []
        self.lock = threading.Lock()
        self.filled = False


CASES = [
    ("refused head", False, nginx_server("location = /pkg.zip { return 500; }"),
     r"the server answered 500 to the probe of http://127\.0\.0\.1:\d+/pkg\.zip"),
    ("wrong range", False, scripted_server(wrong_range),
     rf"segment 1 asked for bytes from {len(PACKAGE) // 4} and was answered from 0"),
    ("short body", False, scripted_server(short_body), r"the server ended segment \d after 10 of its 750000 bytes"),
    ("wrong md5", False, nginx_server("", md5="0" * 32),
     rf"the package's MD5 is {md5_of(PACKAGE)}, expected 0{{32}}"),
    ("closes mid-body", False, scripted_server(closes_mid_body),
     r"the server ended segment \d after 100000 of its 786432 bytes"),
    ("claims terabytes", False, scripted_server(claims_terabytes),
     r"the package of 4000000000000 bytes does not fit on the volume of Z:\\.*\\temp\\? \(\d+ bytes free\)"),
    ("no room", True, nginx_server("", package=bytes(14 << 20)),
     r"the package of 14680064 bytes does not fit on the volume of Z:\\.*\\temp\\? \(\d+ bytes free\)"),
    ("full disk", True, scripted_server(volume_fills_during_the_download),
     r"cannot write Z:\\.*\\temp\\update\.td\d: disk full: .+ \(error 112\)"),
]


@pytest.mark.parametrize("name, on_small_volume, make_server, cause", CASES, ids=[c[0] for c in CASES])
def test_each_failed_attempt_names_its_cause_in_the_log_file(request, update_tree, update_www, nginx_factory, name,
                                                              on_small_volume, make_server, cause):
    tree = update_tree
    if on_small_volume:
        request.getfixturevalue("small_volume")
    ctx = Context(tree, update_www, nginx_factory)
    try:
        url, md5 = make_server(ctx)
        updater = tree.start_updater(url, md5, "p", 0)
        record = first_attempt_record(tree)
        assert re.fullmatch("download attempt 1 of 10 failed: " + cause, record), record
        if name == "claims terabytes":
            # Not a byte asked for beyond the probes, not a byte written.
            assert all(b"\r\nRange: bytes=0- \r\n" in r for r in ctx.servers[0].requests)
            assert not list(tree.temp.glob("update.td*"))
        if name == "full disk":
            # Room again: the next attempt gets the package.
            (tree.temp / "filler").unlink()
            assert wine.wait_for(lambda: (tree.temp / "update.zip").exists(), timeout=60), texts(tree)
        window = updater_window(ENGLISH_TITLE)
        assert window
        screen.key(window, "Escape")
        result = tree.finish_updater(updater, timeout=30)
    finally:
        for server in ctx.servers:
            server.stop()
    assert wine.exit_code(result) == 0
    ended = [t for t in texts(tree) if re.match(r"download (stopped|verified|failed)", t)]
    if name == "full disk":
        assert (tree.temp / "update.zip").read_bytes() == PACKAGE
        assert len(ended) == 1 and re.fullmatch(
            r"download verified: 3145728 bytes in [\d.]+ s, [\d.]+ KiB/s on average, 2 attempts", ended[0]), ended
    else:
        assert len(ended) == 1 and re.fullmatch(r"download stopped during attempt \d+", ended[0]), ended
    assert_debugger_output_unchanged(tree, result)
    # Nothing was merged from what never came.
    assert not (tree.temp / "update.td").exists()
