"""A small HTTP proxy on 127.0.0.1 that records the head of every request it
is given: CONNECT for https tunnels, absolute addresses for plain http. It
sends every host to 127.0.0.1 (keeping the port), so that tests may use
names no resolver knows. With refuse=True it answers 403 to everything."""
import select
import socket
import threading
from urllib.parse import urlsplit

_HEAD_LIMIT = 64 * 1024


def _read_head(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk or len(data) > _HEAD_LIMIT:
            return None, b""
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    return head.decode("latin-1"), rest


def _relay(a, b):
    """Copies both ways until either side ends."""
    sockets = [a, b]
    while True:
        ready, _, _ = select.select(sockets, [], [], 30)
        if not ready:
            return
        for s in ready:
            data = s.recv(256 * 1024)
            if not data:
                return
            (b if s is a else a).sendall(data)


class RecordingProxy:
    def __init__(self, refuse=False):
        self.refuse = refuse
        self.heads = []
        self._lock = threading.Lock()
        self._open = []
        self._listener = socket.socket()
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(16)
        self.port = self._listener.getsockname()[1]
        self._threads = []
        self._accepting = threading.Thread(target=self._accept, daemon=True)
        self._accepting.start()

    def request_lines(self):
        with self._lock:
            return [head.split("\r\n", 1)[0] for head in self.heads]

    def _accept(self):
        while True:
            try:
                conn, _ = self._listener.accept()
            except OSError:
                return
            thread = threading.Thread(target=self._serve, args=(conn,), daemon=True)
            with self._lock:
                self._open.append(conn)
                self._threads.append(thread)
            thread.start()

    def _serve(self, conn):
        upstream = None
        try:
            head, rest = _read_head(conn)
            if head is None:
                return
            with self._lock:
                self.heads.append(head)
            if self.refuse:
                conn.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                return
            method, target, version = head.split("\r\n", 1)[0].split(" ")
            if method == "CONNECT":
                port = int(target.rsplit(":", 1)[1])
                upstream = socket.create_connection(("127.0.0.1", port), timeout=10)
                conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            else:
                url = urlsplit(target)
                upstream = socket.create_connection(("127.0.0.1", url.port or 80), timeout=10)
                path = url.path + (f"?{url.query}" if url.query else "")
                lines = head.split("\r\n")
                lines[0] = f"{method} {path} {version}"
                upstream.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + rest)
            with self._lock:
                self._open.append(upstream)
            _relay(conn, upstream)
        except OSError:
            pass
        finally:
            for s in (conn, upstream):
                if s is not None:
                    s.close()

    def stop(self):
        # Shutting the listener down wakes the blocked accept; closing alone does not.
        try:
            self._listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._listener.close()
        with self._lock:
            for s in self._open:
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            threads = list(self._threads)
        self._accepting.join(10)
        for thread in threads:
            thread.join(10)
