"""What the shipped files carry as files: imports, manifests, icon, version
resource, and debug information split off behind a debug link. Checked in the
shipped 32-bit build and in the build the tests run, when that is another."""
import os
import pathlib
import re
import struct
import subprocess
import zlib

import pytest

from support import pe

ROOT = pathlib.Path(__file__).resolve().parents[2]
TREES = sorted({"win32", os.environ.get("WIN_TREE", "win32")})
OBJDUMP = {"win32": "i686-w64-mingw32-objdump", "win64": "x86_64-w64-mingw32-objdump"}
OBJCOPY = {"win32": "i686-w64-mingw32-objcopy", "win64": "x86_64-w64-mingw32-objcopy"}
ADDR2LINE = {"win32": "i686-w64-mingw32-addr2line", "win64": "x86_64-w64-mingw32-addr2line"}
# secur32 (Schannel), crypt32 (the certificate store) and winhttp (the user's
# proxy settings) carry https.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
               "oleaut32.dll", "comctl32.dll", "msimg32.dll", "ws2_32.dll", "mswsock.dll", "msvcrt.dll",
               "shlwapi.dll", "uuid.dll", "version.dll", "secur32.dll", "crypt32.dll", "winhttp.dll"}
SHIPPED = {"Updater.exe": "Tavren updater", "TAVRENLaunch.exe": "Tavren launcher",
           "zlib.dll": "Tavren update package unpacker"}


def shipped(tree, name):
    return ROOT / "build" / tree / "bin" / name


def section_names(path, tree):
    out = subprocess.run([OBJDUMP[tree], "-h", str(path)], capture_output=True, text=True, check=True).stdout
    return set(re.findall(r"^\s*\d+\s+(\S+)", out, re.M))


@pytest.mark.parametrize("tree", TREES)
def test_updater_imports_system_dlls_and_our_unpacker_only(tree):
    dlls = pe.imported_dlls(shipped(tree, "Updater.exe"), OBJDUMP[tree])
    assert "kernel32.dll" in dlls
    assert "zlib.dll" in dlls, "ExtractZipToDir is bound by the import table"
    others = set(dlls) - {"zlib.dll"}
    assert others <= SYSTEM_DLLS, f"not a system DLL: {sorted(others - SYSTEM_DLLS)}"


@pytest.mark.parametrize("tree", TREES)
@pytest.mark.parametrize("program,level", [("Updater.exe", "asInvoker"), ("TAVRENLaunch.exe", "requireAdministrator")])
def test_manifest_asks_for_the_programs_execution_level(tree, program, level):
    # Wine does not enforce the level, so it is checked in the file itself.
    manifest = pe.resources(shipped(tree, program))[(pe.RT_MANIFEST, 1)]
    assert re.findall(rb'<requestedExecutionLevel\s+level="([^"]+)"', manifest) == [level.encode()]


@pytest.mark.parametrize("tree", TREES)
def test_updater_carries_icon_101_in_two_sizes(tree):
    found = pe.resources(shipped(tree, "Updater.exe"))
    group = found[(pe.RT_GROUP_ICON, 101)]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    assert (reserved, kind) == (0, 1) and count >= 2
    sizes = set()
    for i in range(count):
        width, height, _, _, _, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        assert bits == 32
        assert (pe.RT_ICON, icon_id) in found
        sizes.add(width or 256)
    assert {16, 32} <= sizes


@pytest.mark.parametrize("tree", TREES)
@pytest.mark.parametrize("name", SHIPPED)
def test_version_resource_names_product_version_and_file(tree, name):
    version, strings = pe.version_info(shipped(tree, name))
    assert strings["ProductName"] == "Tavren"
    assert strings["FileDescription"] == SHIPPED[name]
    assert strings["OriginalFilename"] == name
    assert strings["FileVersion"] == ".".join(map(str, version))
    assert version[0] >= 1


@pytest.mark.parametrize("tree", TREES)
@pytest.mark.parametrize("name", SHIPPED)
def test_stripped_with_a_debug_link_to_its_debug_file(tree, name, tmp_path):
    path = shipped(tree, name)
    sections = section_names(path, tree)
    assert not {s for s in sections if s.startswith(".debug")}, "debug information left in the shipped file"

    link = tmp_path / "debuglink"
    subprocess.run([OBJCOPY[tree], "--dump-section", f".gnu_debuglink={link}", str(path), str(tmp_path / "copy")],
                   check=True)
    raw = link.read_bytes()
    linked_name = raw.split(b"\0", 1)[0].decode()
    assert linked_name == name + ".debug"
    crc = int.from_bytes(raw[(len(linked_name) + 4) & ~3:][:4], "little")
    debug = ROOT / "build" / tree / "debug" / linked_name
    assert zlib.crc32(debug.read_bytes()) == crc, "the link names another build's debug file"
    assert {".debug_info", ".debug_line"} <= section_names(debug, tree)


@pytest.mark.parametrize("tree", TREES)
def test_unpacker_exports_only_its_one_function(tree):
    assert list(pe.exports(shipped(tree, "zlib.dll"), OBJDUMP[tree])) == ["ExtractZipToDir"]


@pytest.mark.parametrize("tree", TREES)
def test_a_crash_address_resolves_to_function_and_source_line(tree):
    # The export's address in the stripped DLL, resolved with the split-off file.
    dll = shipped(tree, "zlib.dll")
    address = pe.image_base(dll, OBJDUMP[tree]) + pe.exports(dll, OBJDUMP[tree])["ExtractZipToDir"]
    debug = ROOT / "build" / tree / "debug" / "zlib.dll.debug"
    resolved = subprocess.run([ADDR2LINE[tree], "-f", "-e", str(debug), hex(address)],
                              capture_output=True, text=True, check=True).stdout.split()
    assert resolved[0] == "ExtractZipToDir"
    assert re.match(r".*zlibdll/extract_zip_to_dir\.cpp:\d+$", resolved[1])
