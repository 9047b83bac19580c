"""The launcher's apply when something is wrong: a damaged package, files in
use, a small volume, a link in the installation, two launchers at once."""
import os
import subprocess
import zipfile
from pathlib import Path

import pytest

from support import wine
from support.launcher_site import HeldFile, InstallSite
from support.zip_patch import patch_entry
from support.launcher_fixtures import site  # noqa: F401 (fixtures)


def python_zip(path, entries, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", method) as archive:
        for name, data in entries:
            archive.writestr(name, data)


def old_installation(site):
    (site.folder / "bin").mkdir()
    (site.folder / "bin" / "core.dll").write_bytes(b"old core")
    (site.folder / "app.exe").write_bytes(b"old app")
    return site.tree()


def records(result):
    return [record.split("] ", 1)[1] for record in result.debug]


@pytest.mark.parametrize("what,method,fields,why", [
    ("stored entry declaring 2000 bytes, holding 1000", zipfile.ZIP_STORED, {"size": 2000},
     "shorter than its declared size"),
    ("deflated entry declaring 2000 bytes, holding 1000", zipfile.ZIP_DEFLATED, {"size": 2000},
     "shorter than its declared size"),
    ("bad checksum", zipfile.ZIP_DEFLATED, {"crc": 0x12345678}, "checksum mismatch"),
    ("encrypted entry", zipfile.ZIP_DEFLATED, {"flags": 1}, "encrypted entry"),
])
def test_corrupt_package_changes_nothing_and_is_removed(site, what, method, fields, why):
    before = old_installation(site)
    package = site.folder / "update.zip"
    python_zip(package, [("app.exe", b"new app"), ("new/data.bin", os.urandom(1000)), ("bin/core.dll", b"new core")],
               method)
    patch_entry(package, "new/data.bin", **fields)

    result = site.run(debugstr=True)

    assert wine.exit_code(result) == 0
    assert site.tree() == before, what
    assert (site.folder / "app.exe").read_bytes() == b"old app", what
    assert f"update rejected, nothing applied, package removed: new/data.bin: {why}" in records(result), what


@pytest.mark.parametrize("entries,clash", [
    ([("new/", b""), ("new", b"a file")], "new"),
    ([("New/a.txt", b"a"), ("nEW", b"a file")], "nEW"),
])
def test_package_with_a_file_and_a_folder_of_one_name_is_rejected_and_removed(site, entries, clash):
    before = old_installation(site)
    python_zip(site.folder / "update.zip", [("app.exe", b"new app")] + entries)

    result = site.run(debugstr=True)

    assert site.tree() == before
    assert f"update rejected, nothing applied, package removed: {clash}: a file and a folder of one name" \
        in records(result)


def test_package_carrying_the_launcher_applies_on_its_first_start(site, bin_dir):
    new_launcher = (Path(bin_dir) / "TAVRENLaunch.exe").read_bytes() + b"\0new build"  # still a program
    python_zip(site.folder / "update.zip", [("TAVRENLaunch.exe", new_launcher), ("zlib.dll", b"new zlib")])

    result = site.run(debugstr=True)

    assert wine.exit_code(result) == 0
    assert site.launcher.read_bytes() == new_launcher
    assert "update applied: 2 files" in records(result)
    assert sorted(p.name for p in site.folder.glob("TAVRENLaunch.exe.*.~aside")) == ["TAVRENLaunch.exe.1.~aside"], \
        "the running launcher was set aside"

    assert wine.exit_code(site.run()) == 0  # the new launcher, which removes the old one
    assert site.tree() == ["zlib.dll"]


def test_file_held_for_a_moment_is_waited_for(site, tools_dir):
    old_installation(site)
    python_zip(site.folder / "update.zip", [("bin/core.dll", b"new core"), ("app.exe", b"new app")])
    held = HeldFile(tools_dir, site.folder / "bin" / "core.dll")
    run = site.start(debugstr=True)
    try:
        wine.wait_for(lambda: list(site.folder.rglob("*.~stage")), timeout=20)
        held.release()
    finally:
        held.release()
        result = run.finish(timeout=60)
    assert "update applied: 2 files" in records(result)
    assert (site.folder / "bin" / "core.dll").read_bytes() == b"new core"


def test_read_only_staging_file_of_a_killed_run_does_not_block(site):
    old_installation(site)
    leftover = site.folder / "bin" / "core.dll.~stage"
    leftover.write_bytes(b"half written")
    leftover.chmod(0o444)
    python_zip(site.folder / "update.zip", [("bin/core.dll", b"new core")])

    assert wine.exit_code(site.run()) == 0
    assert (site.folder / "bin" / "core.dll").read_bytes() == b"new core"
    assert site.tree() == ["app.exe", "bin/", "bin/core.dll"]


@pytest.fixture
def small_volume(tmp_path):
    """A 4 MiB volume of its own (tmpfs)."""
    mount = tmp_path / "small"
    mount.mkdir()
    made = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", str(mount)], capture_output=True,
                          timeout=30)
    if made.returncode != 0:
        pytest.skip(f"cannot mount a small volume: {made.stderr.decode().strip()}")
    yield mount
    subprocess.run(["umount", str(mount)], check=False, timeout=30)


def test_package_larger_than_the_volume_is_kept_and_nothing_written(small_volume, bin_dir):
    site = InstallSite(small_volume / "install", bin_dir)
    before = site.tree()
    python_zip(site.folder / "update.zip", [("big.bin", bytes(20 << 20)), ("small.txt", b"small")])  # compresses to little

    result = site.run(debugstr=True)

    assert "update not applied, package kept for the next start: not enough free space" in records(result)
    assert site.tree() == before + ["update.zip"]


def test_link_in_the_installation_folder_is_never_written_through(site, tmp_path):
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    (site.folder / "plugins").symlink_to(elsewhere, target_is_directory=True)
    python_zip(site.folder / "update.zip", [("plugins/evil.dll", b"x"), ("plugins/sub/evil2.dll", b"x"),
                                            ("app.exe", b"new app")])

    result = site.run(debugstr=True)

    assert list(elsewhere.iterdir()) == []
    assert (site.folder / "app.exe").read_bytes() == b"new app"
    assert "update entry not written: plugins/evil.dll" in records(result)
    assert "update entry not written: plugins/sub/evil2.dll" in records(result)
    assert not (site.folder / "update.zip").exists()


def test_two_launchers_at_once_apply_once(site):
    files = [(f"data/{i:03d}.bin", os.urandom(200_000)) for i in range(150)]
    python_zip(site.folder / "update.zip", files, zipfile.ZIP_STORED)

    runs = [site.start(debugstr=True) for _ in range(2)]
    results = [run.finish(timeout=120) for run in runs]

    applied = [r for result in results for r in records(result) if r.startswith("update applied")]
    assert applied == ["update applied: 150 files"]
    assert [wine.exit_code(result) for result in results] == [0, 0]
    for name, data in files:
        assert (site.folder / name).read_bytes() == data
    assert not [p for p in site.folder.rglob("*") if ".~" in p.name or p.name == "update.zip"]


def test_clearing_an_interrupted_apply_never_follows_a_link(site, tmp_path):
    # (Wine cannot remove a Unix link to a folder that holds files: the link stays.)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    (elsewhere / "precious.txt").write_text("not the launcher's")
    (site.folder / "plugins.~stage").symlink_to(elsewhere, target_is_directory=True)
    (site.folder / "update.~journal").write_text("tavren apply journal 1\nstaging\nd plugins\nend 1 0\n")

    result = site.run(debugstr=True)

    assert (elsewhere / "precious.txt").read_text() == "not the launcher's"
    assert not (site.folder / "update.~journal").exists()
    assert "update: staging files of an interrupted apply removed" in records(result)
