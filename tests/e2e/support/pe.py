"""Reads what a Windows program file declares: imported DLLs and resources."""
import re
import struct
import subprocess

RT_ICON = 3
RT_GROUP_ICON = 14
RT_MANIFEST = 24


def imported_dlls(exe, objdump="i686-w64-mingw32-objdump"):
    """Names of the DLLs the program imports, lower case."""
    out = subprocess.run([objdump, "-p", str(exe)], capture_output=True, text=True, check=True).stdout
    return sorted({line.split(":", 1)[1].strip().lower() for line in out.splitlines() if "DLL Name:" in line})


def exports(dll, objdump):
    """{exported name: its address relative to the image base}."""
    out = subprocess.run([objdump, "-p", str(dll)], capture_output=True, text=True, check=True).stdout
    addresses = re.findall(r"^\s*\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-fA-F]+) Export RVA", out, re.M)
    names = re.findall(r"^\s*\[\s*(\d+)\] (\S+)$", out.split("[Ordinal/Name Pointer] Table", 1)[-1], re.M)
    rva = {int(index): int(value, 16) for index, value in addresses}
    return {name: rva[int(index)] for index, name in names}


def image_base(path, objdump):
    out = subprocess.run([objdump, "-p", str(path)], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", out, re.M).group(1), 16)


def resources(exe):
    """{(type id, name id): data} of every resource with numeric type and name."""
    data = exe.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    table = optional + optional_size

    def offset_of(rva):
        for i in range(sections):
            vsize, vaddr, rsize, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if vaddr <= rva < vaddr + max(vsize, rsize):
                return raw + rva - vaddr
        raise ValueError(f"rva {rva:#x} outside every section")

    base = offset_of(rsrc_rva)

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
            yield ident, target

    found = {}
    for type_id, type_dir in entries(0):
        for name_id, name_dir in entries(type_dir & 0x7FFFFFFF):
            if type_id & 0x80000000 or name_id & 0x80000000:
                continue
            for _, leaf in entries(name_dir & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found[(type_id, name_id)] = data[offset_of(rva):offset_of(rva) + size]
    return found


RT_VERSION = 16


def _version_block(data, offset):
    """(key, value bytes, children offsets range, end) of one version block."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    children = (value_start + value_size + 3) & ~3
    return key, data[value_start:value_start + value_size], children, offset + length


def version_info(exe):
    """(file version tuple, {string name: text}) from the VS_VERSION_INFO resource."""
    data = resources(exe)[(RT_VERSION, 1)]
    key, fixed, children, end = _version_block(data, 0)
    assert key == "VS_VERSION_INFO"
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed, 0)
    assert signature == 0xFEEF04BD
    version = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}

    def walk(offset, stop, depth):
        while offset < stop:
            name, value, inner, after = _version_block(data, offset)
            if depth == 2:
                strings[name] = value.decode("utf-16-le").rstrip("\0")
            elif name == "StringFileInfo" or depth == 1:
                walk(inner, after, depth + 1)
            offset = (after + 3) & ~3

    walk(children, end, 0)
    return version, strings
