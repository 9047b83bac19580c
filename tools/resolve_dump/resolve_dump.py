#!/usr/bin/env python3
"""Where a crash dump crashed: the exception, the module and, from the debug
files of the build that crashed, the function and source line.

    tools/resolve_dump/resolve_dump.py DUMP [FOLDER...]

Each FOLDER is searched for "<module>.debug" (build/win32/debug holds those
of the shipped files), then for the module itself when it carries its debug
information (the test tools do).
"""
import struct
import subprocess
import sys
from pathlib import Path

MODULE_LIST, EXCEPTION, SYSTEM_INFO = 4, 6, 7
TOOLS = {0: "i686-w64-mingw32-", 9: "x86_64-w64-mingw32-"}  # processor architecture: x86, x64


def streams(data):
    signature, _, count, directory = struct.unpack_from("<4sIII", data, 0)
    if signature != b"MDMP":
        raise ValueError("not a minidump")
    found = {}
    for i in range(count):
        kind, _, rva = struct.unpack_from("<III", data, directory + 12 * i)
        found[kind] = rva
    return found


def modules(data, rva):
    """(base, size, file name) of each loaded module."""
    count = struct.unpack_from("<I", data, rva)[0]
    for i in range(count):
        entry = rva + 4 + 108 * i
        base, size, _, _, name_rva = struct.unpack_from("<QIIII", data, entry)
        length = struct.unpack_from("<I", data, name_rva)[0]
        name = data[name_rva + 4:name_rva + 4 + length].decode("utf-16-le")
        yield base, size, name.replace("\\", "/").rsplit("/", 1)[-1]


def debug_file(module, folders):
    for folder in map(Path, folders):
        for candidate in (folder / (module + ".debug"), folder / module):
            if candidate.is_file():
                return candidate
    return None


def image_base(path, prefix):
    out = subprocess.run([prefix + "objdump", "-p", str(path)], capture_output=True, text=True, check=True).stdout
    return int(next(line.split()[1] for line in out.splitlines() if line.startswith("ImageBase")), 16)


def resolve(dump, folders):
    data = Path(dump).read_bytes()
    found = streams(data)
    if EXCEPTION not in found:
        raise ValueError("the dump holds no exception")
    code, _, _, address = struct.unpack_from("<IIQQ", data, found[EXCEPTION] + 8)
    prefix = TOOLS[struct.unpack_from("<H", data, found[SYSTEM_INFO])[0]]
    lines = [f"exception {code:#010x} at {address:#x}"]
    for base, size, name in modules(data, found[MODULE_LIST]):
        if base <= address < base + size:
            offset = address - base
            lines.append(f"in {name}+{offset:#x}")
            debug = debug_file(name, folders)
            if debug:
                # The module may have been loaded elsewhere than at its preferred base.
                where = image_base(debug, prefix) + offset
                out = subprocess.run([prefix + "addr2line", "-f", "-C", "-i", "-e", str(debug), hex(where)],
                                     capture_output=True, text=True, check=True).stdout
                lines += ["  " + line for line in out.splitlines()]
    return lines


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    print("\n".join(resolve(sys.argv[1], sys.argv[2:])))
