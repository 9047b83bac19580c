"""A resolver that never answers: the updater's name lookup waits for it,
and yet the window closes at once. The updater runs in a mount namespace of
its own whose /etc/resolv.conf names a local DNS port that swallows every
query (Wine resolves names with the host's resolver, in the program's own
process)."""
import os
import socket
import threading
import time

import pytest

from support import update_screen as screen, wine
from support.update_windows import ENGLISH_TITLE, updater_window

# The resolver would wait 30 s for each of 5 tries.
RESOLV_CONF = "nameserver {address}\noptions timeout:30 attempts:5\n"


class SilentNameServer:
    """Takes DNS queries on port 53 of a loopback address and never answers."""

    def __init__(self, address="127.77.0.53"):
        self.address = address
        self.queries = 0
        self._stopping = threading.Event()
        self._socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self._socket.bind((address, 53))
        self._socket.settimeout(0.2)
        self._thread = threading.Thread(target=self._swallow, daemon=True)
        self._thread.start()

    def _swallow(self):
        while not self._stopping.is_set():
            try:
                self._socket.recvfrom(4096)
            except socket.timeout:
                continue
            self.queries += 1

    def stop(self):
        self._stopping.set()
        self._thread.join(10)
        self._socket.close()


@pytest.fixture
def silent_resolver(tmp_path):
    if os.geteuid() != 0:
        pytest.skip("needs root for a mount namespace and port 53 (CI runs as root)")
    server = SilentNameServer()
    conf = tmp_path / "resolv.conf"
    conf.write_text(RESOLV_CONF.format(address=server.address))
    # The bind mount lives only in the namespace of the program started.
    wrapper = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
               'mount --bind "$0" /etc/resolv.conf && exec "$@"', str(conf)]
    yield server, wrapper
    server.stop()


def test_window_closes_at_once_while_the_name_lookup_hangs(update_tree, silent_resolver):
    server, wrapper = silent_resolver
    updater = update_tree.start_updater("http://updates.unanswered.test/p.zip", "0" * 32, "p", 0, wrapper=wrapper)
    window = updater_window(ENGLISH_TITLE)
    assert window, "the updater window did not appear"
    assert wine.wait_for(lambda: server.queries > 0, timeout=20), "the name was never looked up"
    time.sleep(0.5)
    assert updater.poll() is None
    screen.key(window, "Escape")
    closed_at = time.monotonic()
    result = update_tree.finish_updater(updater, timeout=60)
    assert time.monotonic() - closed_at < 5, "the updater waited for the resolver"
    assert wine.exit_code(result) == 0
    assert not (update_tree.temp / "update.zip").exists()
