"""The current user's proxy settings in the Wine prefix, written as Windows'
own settings page writes them: the ProxyEnable, ProxyServer and
ProxyOverride values, and the DefaultConnectionSettings blob that WinHTTP
reads. They are prefix-wide: clear() takes every one of them out again."""
import struct
import subprocess

from support import wine

KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"
CONNECTIONS = KEY + r"\Connections"

_DIRECT = 1
_PROXY = 2


def _reg(*args):
    subprocess.run([wine.WINE, "reg", *args, "/f"], env=wine.wine_env(), timeout=60, check=False,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def connection_settings(server, bypass=""):
    """The blob: version 0x46, a change counter, the flags, then the proxy
    server, the bypass list and the configuration address, each as a length
    and its text; zero padding at the end."""
    def text(value):
        data = value.encode("ascii")
        return struct.pack("<I", len(data)) + data
    return struct.pack("<III", 0x46, 1, _DIRECT | _PROXY) + text(server) + text(bypass) + text("") + bytes(32)


def set_proxy(server, bypass=""):
    _reg("add", KEY, "/v", "ProxyEnable", "/t", "REG_DWORD", "/d", "1")
    _reg("add", KEY, "/v", "ProxyServer", "/t", "REG_SZ", "/d", server)
    if bypass:
        _reg("add", KEY, "/v", "ProxyOverride", "/t", "REG_SZ", "/d", bypass)
    _reg("add", CONNECTIONS, "/v", "DefaultConnectionSettings", "/t", "REG_BINARY", "/d",
         connection_settings(server, bypass).hex())


def clear():
    for name in ("ProxyEnable", "ProxyServer", "ProxyOverride"):
        _reg("delete", KEY, "/v", name)
    _reg("delete", CONNECTIONS, "/v", "DefaultConnectionSettings")
