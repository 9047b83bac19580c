"""The log files of both programs: where they go, what they hold, and how
several writers share one."""
import subprocess

import pytest

from support import update_screen as screen, wine
from support.flaky_server import FlakyServer
from support.log_files import (DOWNLOAD_RECORD, HEADER, VERSION, fallback_logs, file_version, read_only_folder,
                               records, text_of)
from support.update_tree import make_package
from support.update_windows import TIPS_TITLE


def test_a_failed_download_and_a_launcher_start_leave_both_logs(update_tree, bin_dir, tmp_path):
    tree = update_tree
    md5 = make_package(tmp_path / "pkg.zip")
    server = FlakyServer(tmp_path / "pkg.zip", None)
    try:
        updater = tree.start_updater(server.url("pkg.zip"), md5, "p", 0)
        prompt = screen.find_window(TIPS_TITLE, timeout=60)
        assert prompt, "no failure prompt"
        screen.key(prompt, "Escape")
        updater_result = tree.finish_updater(updater, timeout=20)
    finally:
        server.stop()
    assert wine.exit_code(updater_result) == 0
    launcher_result = wine.run_to_exit(tree.client / "TAVRENLaunch.exe", "tavren://room?id=1", cwd=tree.client,
                                       debugstr=True, env={"STANDIN_CLIENT_LIFETIME_MS": "30000"})
    assert wine.exit_code(launcher_result) == 0
    assert wine.wait_for(lambda: tree.started_client.field("cmdline"), timeout=20).endswith(" room?id=1")

    logs = tree.client / "logs"
    assert sorted(p.name for p in logs.iterdir()) == ["launcher.log", "updater.log"]
    # (The launcher has cleared the updater from temp\.)
    for name, exe, result, tag in [("updater.log", bin_dir / "Updater.exe", updater_result, "LOM"),
                                   ("launcher.log", bin_dir / "TAVRENLaunch.exe", launcher_result, "ZUL")]:
        first, *rest = records(logs / name)
        # The version comes first and goes to the file only.
        assert HEADER.match(first).groups() == (tag, "I")
        assert VERSION.match(text_of(first)).group(1) == file_version(exe)
        assert not any("file version" in r for r in result.debug)
        # Every other record as the debugger got it, but for the download's
        # own, which go to the file alone.
        assert [r for r in rest if not DOWNLOAD_RECORD.match(text_of(r))] == result.debug, name
    refused = f"the server answered 503 to the probe of {server.url('pkg.zip')}"
    assert [text_of(r) for r in records(logs / "updater.log")[1:]] == [
        f"zipPath: {wine.windows_path(tree.temp)}\\update.zip", f"zipMd5: {md5}",
        f'clientDic: "{wine.windows_path(tree.root)}\\"',
        f'clientExePath: "{wine.windows_path(tree.client)}\\TAVRENLaunch.exe"'] + [
        f"download attempt {n} of 10 failed: {refused}" for n in range(1, 11)] + [
        f"download failed after 10 attempts: {refused}"]
    assert [text_of(r) for r in records(logs / "launcher.log")[1:]] == ["class path: tavren.exe", "par: room?id=1"]


@pytest.mark.parametrize("program", ["launcher", "updater"])
def test_an_unwritable_logs_folder_falls_back_to_local_application_data(update_tree, program):
    tree = update_tree
    fallback = fallback_logs() / f"{program}.log"
    fallback.unlink(missing_ok=True)
    with read_only_folder(tree.client / "logs"):
        if program == "launcher":
            result = wine.run_to_exit(tree.client / "TAVRENLaunch.exe", "-page=home", cwd=tree.client,
                                      env={"STANDIN_CLIENT_LIFETIME_MS": "30000"})
            # As without a log file: the client is started with the parameters.
            assert wine.exit_code(result) == 0
            assert wine.wait_for(lambda: tree.started_client.field("cmdline"), timeout=20).endswith(" -page=home")
        else:
            # Started without arguments: refused as ever.
            result = wine.run_to_exit(tree.updater, cwd=tree.temp)
            assert wine.exit_code(result) == -1
        assert list((tree.client / "logs").iterdir()) == []
    lines = records(fallback)
    assert VERSION.match(text_of(lines[0]))
    assert len(lines) == (3 if program == "launcher" else 1)
    fallback.unlink()


@pytest.mark.parametrize("max_bytes", [100_000_000, 200_000], ids=["one-file", "rotating"])
def test_two_processes_writing_at_once_never_interleave_within_a_record(tools_dir, tmp_path, max_bytes):
    records_each, size = 1500, 700
    folder = wine.windows_path(tmp_path) + "\\"
    writers = [wine.start(tools_dir / "log_file_probe.exe", folder, max_bytes, "write", records_each, size, letter,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for letter in "ab"]
    try:
        for writer in writers:
            assert writer.wait(120) == 0
    finally:
        for writer in writers:
            wine.stop(writer)

    files = sorted(tmp_path.glob("probe*.log"))
    lines = [line for path in files for line in records(path)]
    for line in lines:
        text = text_of(line)
        assert len(line) == size - 1 and len(set(text)) == 1, f"mixed record: {line[:60]}...{line[-20:]}"
    if max_bytes > records_each * size * 2:
        assert [p.name for p in files] == ["probe.log"]
        assert sorted(text_of(line)[0] for line in lines) == ["a"] * records_each + ["b"] * records_each
    else:
        assert [p.name for p in files] == ["probe.1.log", "probe.2.log", "probe.log"]
        assert all(p.stat().st_size < max_bytes + size for p in files)
