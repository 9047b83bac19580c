"""The programs' log files and crash dumps, read as support staff would read them."""
import contextlib
import os
import pwd
import re
import struct
import subprocess
from pathlib import Path

import pytest

from support import pe, wine

HEADER = re.compile(r"^\[(\w+)\]\[([TDIWEFO])\]\[\d{4}-\d{1,2}-\d{1,2} \d{1,2}:\d{1,2}:\d{1,2}\] ")
VERSION = re.compile(r"^file version: (\d+\.\d+\.\d+\.\d+), Windows: \d+\.\d+\.\d+")
# The updater's records of its download, which go to its log file alone.
DOWNLOAD_RECORD = re.compile(r"^download (attempt \d+ of 10 failed|stopped|failed|verified)\b")
MINIDUMP_EXCEPTION_STREAM = 6


def records(path):
    """The records of a log file (UTF-8), one per line."""
    return Path(path).read_bytes().decode("utf-8").splitlines()


def text_of(record):
    return record[HEADER.match(record).end():]


def fallback_logs():
    """Where the logs go when the installation's logs folder cannot be
    written: the product's folder in the user's local application data."""
    user = pwd.getpwuid(os.getuid()).pw_name
    return Path(os.environ["WINEPREFIX"]) / "drive_c" / "users" / user / "AppData" / "Local" / "Tavren" / "logs"


def file_version(exe):
    """The file version in a program's version resource, as "a.b.c.d"."""
    return ".".join(map(str, pe.version_info(Path(exe))[0]))


@contextlib.contextmanager
def read_only_folder(path):
    """`path` as a folder that nobody can create files in for the duration,
    root included (root ignores permission bits: the immutable attribute)."""
    path.mkdir(parents=True, exist_ok=True)
    if os.getuid() == 0:
        lock, unlock = ["chattr", "+i", str(path)], ["chattr", "-i", str(path)]
    else:
        lock, unlock = ["chmod", "555", str(path)], ["chmod", "755", str(path)]
    subprocess.run(lock, check=False, capture_output=True, timeout=10)
    try:
        probe = path / "probe"
        try:
            probe.touch()
        except OSError:
            pass
        else:
            probe.unlink()
            pytest.skip("this file system cannot make a folder read-only")
        yield path
    finally:
        subprocess.run(unlock, check=False, capture_output=True, timeout=10)


@contextlib.contextmanager
def crash_reported_without_dialog():
    """Wine's debugger reports a crash on standard error and ends the program,
    instead of showing a dialog that waits for a click; restored afterwards."""
    key, value = r"HKCU\Software\Wine\WineDbg", "ShowCrashDialog"

    def reg(*args):
        return subprocess.run([wine.WINE, "reg", *args], env=wine.wine_env(), capture_output=True, text=True,
                              timeout=60)
    before = re.search(r"REG_DWORD\s+0x([0-9a-fA-F]+)", reg("query", key, "/v", value).stdout)
    reg("add", key, "/v", value, "/t", "REG_DWORD", "/d", "0", "/f")
    try:
        yield
    finally:
        if before:
            reg("add", key, "/v", value, "/t", "REG_DWORD", "/d", str(int(before.group(1), 16)), "/f")
        else:
            reg("delete", key, "/v", value, "/f")


def minidump_exception_code(path):
    """The exception code in a minidump's exception stream; fails when the
    file is no minidump or holds no exception stream."""
    data = Path(path).read_bytes()
    signature, _, count, directory = struct.unpack_from("<4sIII", data, 0)
    assert signature == b"MDMP"
    for i in range(count):
        kind, size, rva = struct.unpack_from("<III", data, directory + 12 * i)
        if kind == MINIDUMP_EXCEPTION_STREAM:
            # MINIDUMP_EXCEPTION_STREAM: thread id, alignment, then the record's code.
            assert size >= 16 and rva + size <= len(data)
            return struct.unpack_from("<I", data, rva + 8)[0]
    raise AssertionError("no exception stream")
