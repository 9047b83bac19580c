"""Cost of the log file sink under Wine, per record, against a plain stdio
append with a flush after each line.

Times (inside the probe, without its start) N records of SIZE bytes through a
root logger with its debugger sink and: no log file (its folder cannot be
written), the log file, the log file rotating every few dozen records, the log
file with a second process writing to it at the same time; and the same lines
through fputs + fflush. Prints medians in microseconds per record and the
ratios to stdio. Run through bench/log_file (it provides Wine).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from support import wine  # noqa: E402


def start_probe(probe, folder, max_bytes, command, records, size, letter):
    return wine.start(probe, wine.windows_path(folder) + "\\", max_bytes, command, records, size, letter,
                      stderr=subprocess.DEVNULL)


def elapsed_us(proc):
    out, _ = proc.communicate(timeout=600)
    return next(int(line.split()[1]) for line in out.splitlines() if line.startswith("elapsed_us "))


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--records", type=int, default=2000)
    parser.add_argument("--size", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--work", type=Path, default=ROOT / "build" / "bench" / "log_file")
    args = parser.parse_args()
    probe = ROOT / "build" / os.environ.get("WIN_TREE", "win32") / "tools" / "log_file_probe.exe"
    n, size = args.records, args.size
    unwritable = fresh(args.work) / "not-a-folder"
    unwritable.write_text("a file where the log folder would be")

    def one(max_bytes, command="write", folder=None, writers=1):
        folder = folder or fresh(args.work / "logs")
        procs = [start_probe(probe, folder, max_bytes, command, n, size, letter) for letter in "ab"[:writers]]
        return max(elapsed_us(p) for p in procs) / (n * writers)

    cases = {
        "root logger, no log file": lambda: one(1 << 20, folder=unwritable),
        "root logger with log file": lambda: one(1 << 20),
        f"  rotating every {8192 // size} records": lambda: one(8192),
        "  two processes at once (per record of both)": lambda: one(1 << 20, writers=2),
        "stdio append + fflush per line": lambda: one(1 << 20, command="write-stdio"),
    }
    results = {name: statistics.median(run() for _ in range(args.rounds)) for name, run in cases.items()}
    peer = results["stdio append + fflush per line"]
    print(f"{n} records of {size} bytes, median of {args.rounds} rounds, {probe.parent.parent.name} under Wine")
    for name, us in results.items():
        print(f"{name:48s} {us:8.1f} us/record   {us / peer:6.1f} x stdio")
    added = results["root logger with log file"] - results["root logger, no log file"]
    print(f"{'added by the log file':48s} {added:8.1f} us/record   {added / peer:6.1f} x stdio")


if __name__ == "__main__":
    main()
