"""Crashes at random points inside an apply: the launcher is killed (SIGKILL of
its own process, which under Wine is the Windows program itself) while it
applies a package of a few hundred files, half replacing installed files and
half new. After each kill every file is exactly old or exactly new; the next
start leaves all of them new, nothing of the apply behind, and starts the
client."""
import os
import random
import shutil
import signal
import time
import zipfile

import pytest

from support import wine
from support.launcher_roads import ClientRecord
from support.launcher_site import LAUNCHER, InstallSite

SEED = 20261212
KILLS = 20
FILES = 300
FOLDERS = ["bin", "bin/plugins", "res", "res/skins", "new", "new/deep"]


def contents(rng):
    """Old and new bytes of each file of the package: even ones are installed
    already (in old folders), odd ones are new (some in new folders)."""
    old, new = {}, {}
    for index in range(FILES):
        replaced = index % 2 == 0
        folder = rng.choice(FOLDERS[:4] if replaced else FOLDERS)
        name = f"{folder}/f{index:03d}.{'dll' if index % 3 else 'txt'}"
        size = rng.randint(1_000, 120_000)
        data = (rng.randbytes(size // 4) * 4) if index % 3 else rng.randbytes(size)
        new[name] = data
        if replaced:
            old[name] = data[::-1][:size // 2] + b"old"
    return old, new


def build_template(folder, bin_dir, tools_dir, old, new):
    site = InstallSite(folder, bin_dir)
    shutil.copyfile(tools_dir / "standin_client.exe", site.folder / "tavren.exe")
    (site.folder / "keep.txt").write_bytes(b"not in the package")
    for name, data in old.items():
        path = site.folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    with zipfile.ZipFile(site.folder / "update.zip", "w", zipfile.ZIP_DEFLATED) as archive:
        for index, (name, data) in enumerate(new.items()):
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = (0o100444 if index % 25 == 0 else 0o100644) << 16  # a few read-only
            archive.writestr(info, data)
    return site


def fresh_copy(template, folder):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(template, folder, symlinks=True)
    return folder


def state_of(folder, old, new):
    """'old', 'new' or 'partial' for each file; None when a file is neither old nor new."""
    found = {"old": 0, "new": 0}
    for name, data in new.items():
        path = folder / name
        current = path.read_bytes() if path.exists() else None
        if current == data:
            found["new"] += 1
        elif current == old.get(name):  # None for a new file that is not there yet
            found["old"] += 1
        else:
            return None, name
    return found, None


def leftovers(folder):
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*")
                  if ".~" in p.name or p.name == "update.zip")


@pytest.fixture
def clients(tools_dir, tmp_path):
    record = ClientRecord(tools_dir, tmp_path / "clients.record")
    yield record
    record.end_all(quiet=0.3)


def run_launcher(site_folder, env, timeout=120):
    proc = wine.start(site_folder / LAUNCHER, env=env, stdout=None, stderr=None)
    try:
        proc.wait(timeout)
    finally:
        wine.stop(proc)


def test_kill_at_random_points_of_an_apply(tmp_path, bin_dir, tools_dir, clients):
    rng = random.Random(SEED)
    old, new = contents(rng)
    template = build_template(tmp_path / "template", bin_dir, tools_dir, old, new).folder
    env = {**clients.env, "STANDIN_CLIENT_LIFETIME_MS": "500"}

    # When, after the launch, the apply starts (its journal appears) and ends
    # (the package is gone): the middle of three measured starts.
    begins, ends = [], []
    for _ in range(3):
        folder = fresh_copy(template, tmp_path / "measure")
        proc = wine.start(folder / LAUNCHER, env=env, stdout=None, stderr=None)
        started = time.monotonic()
        try:
            wine.wait_for(lambda: (folder / "update.~journal").exists(), timeout=60, interval=0.002)
            begins.append(time.monotonic() - started)
            wine.wait_for(lambda: not (folder / "update.zip").exists(), timeout=60, interval=0.002)
            ends.append(time.monotonic() - started)
            proc.wait(60)
        finally:
            wine.stop(proc)
        assert state_of(folder, old, new)[0] == {"old": 0, "new": FILES}
        clients.end_all(quiet=0.3)
    begin, end = sorted(begins)[1], sorted(ends)[1]

    outcomes = {"before": 0, "staging": 0, "committing": 0, "after": 0}
    for kill in range(KILLS):
        delay = rng.uniform(begin, end)
        folder = fresh_copy(template, tmp_path / "site")
        proc = wine.start(folder / LAUNCHER, env=env, stdout=None, stderr=None)
        try:
            time.sleep(delay)
            if proc.poll() is None:
                os.kill(proc.pid, signal.SIGKILL)
            proc.wait(30)
        finally:
            wine.stop(proc)
        wine.end_processes_in(folder)
        clients.end_all(quiet=0.3)

        found, bad = state_of(folder, old, new)
        context = f"seed {SEED}, kill {kill} at {delay:.3f} s, apply measured from {begin:.3f} s to {end:.3f} s"
        assert found is not None, f"{bad} is neither old nor new ({context})"
        left = leftovers(folder)
        journal = folder / "update.~journal"
        if journal.exists():
            outcomes[journal.read_text().splitlines()[1]] += 1
        elif found["new"] == FILES and "update.zip" not in left:
            outcomes["after"] += 1
        else:
            assert found["new"] == 0 and left == ["update.zip"], context
            outcomes["before"] += 1

        run_launcher(folder, env)
        assert state_of(folder, old, new)[0] == {"old": 0, "new": FILES}, context
        assert leftovers(folder) == [], context
        assert (folder / "keep.txt").read_bytes() == b"not in the package"
        assert wine.wait_for(lambda: clients.of_kind("start"), timeout=10), f"no client started ({context})"
        clients.end_all(quiet=0.3)
        clients.path.unlink(missing_ok=True)

    print(f"kill campaign: {KILLS} kills between {begin:.3f} s and {end:.3f} s after the launch; {outcomes}")
    assert outcomes["staging"] + outcomes["committing"] >= KILLS // 5, f"too few kills inside the apply: {outcomes}"
