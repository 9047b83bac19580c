#!/usr/bin/env python3
"""Download benchmark: the updater (from its start to a verified
"update.zip") and the download driver under Wine, against curl + md5sum and
aria2c -x4 -s4 + md5sum, over http and over https, on the same random
package served by nginx on 127.0.0.1 (https: a test root that the Wine
prefix trusts, the server addressed as localhost). Prints medians, ratios to
curl + md5sum and peak resident memory. Run it through
bench/run_download_bench, which builds and provides the Wine session with a
window manager (without one, every updater start pays Wine's 2 s wait for a
hidden window) and picks the build.

Targets: updater at most 1.2 x curl + md5sum over http and 1.3 x over https;
the transfer's memory (the updater's peak over that of an updater without a
server, whose window, skins and Wine libraries take some 37 MiB) under
32 MiB for any package size."""
import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from support import wine  # noqa: E402
from support.nginx import Nginx, free_port  # noqa: E402
from support.tls_certs import TestCertificates  # noqa: E402

LOADERS = {"win32": "/usr/lib/wine/wine", "win64": "/usr/lib/wine/wine64"}
TARGETS = {"http": 1.2, "https": 1.3}


def run(args, **kw):
    """Wall seconds of one finished process; fails the benchmark when it fails."""
    start = time.perf_counter()
    proc = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, **kw)
    wall = time.perf_counter() - start
    if proc.returncode != 0:
        raise SystemExit(f"{args[0]} failed ({proc.returncode}): {proc.stdout[-300:]!r} {proc.stderr[-300:]!r}")
    return wall, proc.stdout


def clear(folder, keep=()):
    for p in folder.iterdir():
        if p.name not in keep:
            shutil.rmtree(p) if p.is_dir() else p.unlink()


def md5sum(path, digest):
    wall, out = run(["md5sum", str(path)])
    if out.split()[0].decode() != digest:
        raise SystemExit(f"wrong digest of {path}")
    return wall


def peak_memory(pid):
    """VmHWM of a live process, in bytes."""
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) * 1024
    return 0


class Updater:
    """Updater.exe in a client's temp folder; a round ends when its verified
    package has its name, and the updater is then ended."""
    name = "updater"

    def __init__(self, work, bin_dir, loader):
        self.folder = work / "install" / "Client" / "temp"
        self.folder.mkdir(parents=True)
        for name in ("Updater.exe", "zlib.dll"):
            shutil.copy(bin_dir / name, self.folder / name)
        self.loader = loader

    def start(self, url, digest):
        clear(self.folder, keep={"Updater.exe", "zlib.dll"})
        args = [self.loader, str(self.folder / "Updater.exe"), f"-url={url}", f"-md5={digest}",
                "-pagecallparam=bench", "-forcedupdate=0"]
        return subprocess.Popen(args, cwd=self.folder, env=wine.wine_env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def idle_memory(self):
        """Peak memory of an updater whose server is not there: its window,
        its skins and Wine's own libraries, without a transfer."""
        proc = self.start(f"http://127.0.0.1:{free_port()}/p.zip", "0" * 32)
        try:
            time.sleep(3)
            return peak_memory(proc.pid)
        finally:
            wine.stop(proc)

    def round(self, url, digest):
        package = self.folder / "update.zip"
        start = time.perf_counter()
        proc = self.start(url, digest)
        try:
            while not package.exists():
                if proc.poll() is not None or time.perf_counter() - start > 300:
                    raise SystemExit("the updater ended or took too long without a package")
                time.sleep(0.002)
            wall = time.perf_counter() - start
            peak = peak_memory(proc.pid)
        finally:
            wine.stop(proc)
        return wall, peak


class Driver:
    """The download driver: the same job without windows; it ends by itself."""
    name = "download driver"

    def __init__(self, work, tools_dir, loader):
        self.folder = work / "driver"
        self.folder.mkdir()
        shutil.copy(tools_dir / "download_driver.exe", self.folder / "download_driver.exe")
        self.loader = loader

    def round(self, url, digest):
        clear(self.folder, keep={"download_driver.exe"})
        peak_file = self.folder.parent / "driver-peak"
        # GNU time reports the peak of the process it starts (Wine runs the
        # program in that very process).
        wall, out = run(["/usr/bin/time", "-o", str(peak_file), "-f", "%M", self.loader,
                         str(self.folder / "download_driver.exe"), url, digest], env=wine.wine_env())
        if not out.decode("latin-1").rstrip().endswith("downloaded"):
            raise SystemExit(f"driver failed: {out[-300:]!r}")
        return wall, int(peak_file.read_text().split()[-1]) * 1024


class Peer:
    """A downloader the updater is measured against, followed by md5sum."""

    def __init__(self, work, name, command):
        self.name = name
        self.folder = work / name.split()[0]
        self.folder.mkdir()
        self.command = command  # (url, output file) -> arguments

    def round(self, url, digest):
        clear(self.folder)
        output = self.folder / "p.zip"
        wall, _ = run(self.command(url, output))
        return wall + md5sum(output, digest), 0


def peers(work, ca_file):
    return [
        Peer(work, "curl + md5sum", lambda url, out: ["curl", "-s", "--cacert", str(ca_file), "-o", str(out), url]),
        Peer(work, "aria2c -x4 -s4 + md5sum",
             lambda url, out: ["aria2c", "-x4", "-s4", "-q", "--allow-overwrite=true", f"--ca-certificate={ca_file}",
                               "-d", str(out.parent), "-o", out.name, url]),
    ]


def measure(programs, url, digest, rounds):
    walls = {p.name: [] for p in programs}
    peak = 0
    for program in programs:  # warm-up: page cache, Wine's libraries
        program.round(url, digest)
    for round_no in range(rounds):
        for program in programs:
            wall, memory = program.round(url, digest)
            walls[program.name].append(wall)
            peak = max(peak, memory) if program.name == "updater" else peak
        print(f"  round {round_no + 1}: " + ", ".join(f"{p.name} {walls[p.name][-1]:.3f} s" for p in programs),
              flush=True)
    return {name: statistics.median(values) for name, values in walls.items()}, peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size-mib", type=int, default=256)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--build", choices=sorted(LOADERS), default=None)
    parser.add_argument("--schemes", default="http,https")
    args = parser.parse_args()
    if "WINEPREFIX" not in os.environ:
        raise SystemExit("run through bench/run_download_bench (it provides the Wine session)")
    # The session's choice: the shipped 32-bit build where this kernel runs it.
    build = args.build or os.environ.get("WIN_TREE", "win32")
    loader = LOADERS[build]
    tree = ROOT / "build" / build

    work = pathlib.Path(tempfile.mkdtemp(prefix="download-bench-"))
    results = {}
    try:
        os.chmod(work, 0o755)
        www = work / "www"
        www.mkdir(mode=0o755)
        package = www / "p.zip"
        with open(package, "wb") as f:
            for _ in range(args.size_mib):
                f.write(os.urandom(1 << 20))
        os.chmod(package, 0o644)
        digest = subprocess.run(["md5sum", str(package)], check=True, capture_output=True,
                                text=True).stdout.split()[0]
        certificates = TestCertificates(work / "certificates")
        trust = [loader, str(tree / "tools" / "trust_root.exe")]
        subprocess.run(trust + ["add", str(certificates.root_der)], env=wine.wine_env(), check=True, timeout=60)
        try:
            updater = Updater(work, tree / "bin", loader)
            idle = updater.idle_memory()
            programs = [updater, Driver(work, tree / "tools", loader)] + peers(work, certificates.folder / "trusted.pem")
            for scheme in args.schemes.split(","):
                server = Nginx(work / f"nginx-{scheme}", str(www), tls=certificates.good if scheme == "https" else None)
                try:
                    print(f"{scheme}, {args.size_mib} MiB, {build} build:", flush=True)
                    results[scheme] = measure(programs, server.url("p.zip"), digest, args.rounds)
                finally:
                    server.stop()
        finally:
            subprocess.run(trust + ["remove", str(certificates.root_der)], env=wine.wine_env(), timeout=60)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"\n{args.size_mib} MiB package, {args.rounds} rounds, {build} build, medians "
          f"(load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores):")
    for scheme, (walls, peak) in results.items():
        base = walls["curl + md5sum"]
        print(f"  {scheme}:")
        for name, wall in walls.items():
            print(f"    {name:26s} {wall:7.3f} s {wall / base:5.2f}x")
        print(f"    updater peak resident memory: {peak / (1 << 20):.1f} MiB, of which the transfer "
              f"{(peak - idle) / (1 << 20):.1f} MiB (an updater without a server: {idle / (1 << 20):.1f} MiB)")
        print(f"    target: updater at most {TARGETS[scheme]:.1f}x curl + md5sum")


if __name__ == "__main__":
    main()
