"""Crash dumps: a test tool crashes through the programs' crash handler."""
import os
import pathlib
import subprocess
import sys

from support import wine
from support.log_files import crash_reported_without_dialog, minidump_exception_code, records, text_of

ACCESS_VIOLATION = 0xC0000005
ROOT = pathlib.Path(__file__).resolve().parents[2]
PROBE_SOURCE = ROOT / "tools" / "log_file_probe" / "log_file_probe.cpp"


def crash(tools_dir, folder, mode):
    """Runs the probe to its crash; the Windows exit code it ended with."""
    proc = wine.start(tools_dir / "exit_code_of.exe", wine.windows_path(tools_dir / "log_file_probe.exe"),
                      wine.windows_path(folder) + "\\", 1_000_000, mode, stderr=subprocess.DEVNULL)
    try:
        out, _ = proc.communicate(timeout=120)
    finally:
        wine.stop(proc)
    codes = [int(line.split()[1]) for line in out.splitlines() if line.startswith("exit ")]
    assert len(codes) == 1, out
    return codes[0]


def test_a_crash_leaves_a_dump_with_its_exception_names_it_and_ends_as_without_handler(tools_dir, tmp_path):
    handled, unhandled = tmp_path / "handled", tmp_path / "unhandled"
    handled.mkdir()
    unhandled.mkdir()
    # Three dumps of earlier crashes, oldest first; the oldest goes.
    for hour, name in enumerate(["probe-a.dmp", "probe-b.dmp", "probe-c.dmp"]):
        (handled / name).write_bytes(b"MDMP old")
        os.utime(handled / name, (1e9 + hour * 3600, 1e9 + hour * 3600))

    with crash_reported_without_dialog():
        assert crash(tools_dir, handled, "crash") == crash(tools_dir, unhandled, "crash-unhandled") == ACCESS_VIOLATION

    dumps = sorted(p.name for p in handled.glob("*.dmp"))
    new = [name for name in dumps if name.startswith("probe-20")]
    assert len(new) == 1 and sorted(set(dumps) - set(new)) == ["probe-b.dmp", "probe-c.dmp"]
    assert minidump_exception_code(handled / new[0]) == ACCESS_VIOLATION
    assert [text_of(r) for r in records(handled / "probe.log")] == ["crashing on purpose",
                                                                    f"crash dump written: {new[0]}"]
    assert records(handled / "probe.log")[-1].startswith("[PRB][F]")
    assert not list(unhandled.glob("*.dmp"))


def test_a_dump_resolves_to_the_crashing_function_and_line(tools_dir, tmp_path):
    with crash_reported_without_dialog():
        assert crash(tools_dir, tmp_path, "crash") == ACCESS_VIOLATION
    dump, = tmp_path.glob("probe-*.dmp")
    # The tools keep their debug information, as the shipped files' debug files do.
    out = subprocess.run([sys.executable, str(ROOT / "tools" / "resolve_dump" / "resolve_dump.py"), str(dump),
                          str(tools_dir)], capture_output=True, text=True, check=True, timeout=60).stdout.splitlines()
    assert out[0].startswith("exception 0xc0000005 at ")
    assert out[1].startswith("in log_file_probe.exe+")
    crash_line = PROBE_SOURCE.read_text().splitlines().index("  *nowhere = 1;") + 1
    assert out[2] == "  Crash"
    assert out[3].endswith(f"/tools/log_file_probe/log_file_probe.cpp:{crash_line}")
