"""Script TCP and HTTP objects against real loopback peers: Python sockets,
Python's http.server and a small chunked-body server, with curl as the
reference client for what an HTTP body is."""
import http.server
import os
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

from netSupport import Game, free_port, main


def expect(got, want, out=""):
    assert got == want, "got %r\nwant %r\n%s" % (got, want, out[-3000:])


def serve_once(handler):
    """A listening socket on a free port; handler(conn) runs on the first client."""
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(30)

    def run():
        try:
            conn, _ = server.accept()
            with conn:
                handler(conn)
        finally:
            server.close()

    thread = threading.Thread(target=run, daemon=True)
    thread.start()
    return server.getsockname()[1], thread


def test_client_lines():
    received = []

    def peer(conn):
        conn.settimeout(20)
        data = b""
        while not data.endswith(b"\n"):
            data += conn.recv(100)
        received.append(data)
        # Lines split across reads, a 0 byte ending a line, and an unfinished
        # last line that the close delivers.
        for part in (b"ab\r\n", b"cd", b"e\n", b"p\x00q\n", b"xy", b"z"):
            conn.sendall(part)
            time.sleep(0.15)

    port, thread = serve_once(peer)
    game = Game("tcpPeer.cs", "client", port)
    reports = game.reports()
    thread.join(5)
    expect(received, [b"one two\n"], game.output)
    expect(reports, ["connected", "line[ab]", "line[cde]", "line[p]", "line[q]", "line[xyz]", "disconnect"],
           game.output)


def test_listen_and_adopt():
    port = free_port()
    game = Game("tcpPeer.cs", "listen", port)
    deadline = time.time() + 30
    while True:
        try:
            conn = socket.create_connection(("127.0.0.1", port), timeout=20)
            break
        except OSError:
            assert time.time() < deadline and game.proc.poll() is None, game.wait(1)[1]
            time.sleep(0.05)
    data = b""
    while not data.endswith(b"\n"):
        data += conn.recv(100)
    expect(data, b"welcome\r\n")
    conn.sendall(b"hi\n")
    time.sleep(0.2)
    conn.close()
    expect(game.reports(), ["listening", "request IP:127.0.0.1", "line[hi]", "disconnect"], game.output)


def test_refused():
    game = Game("tcpPeer.cs", "refused", free_port())
    expect(game.reports(), ["connectFailed"], game.output)


def test_names():
    game = Game("tcpPeer.cs", "names", 0)
    expect(game.reports(), ["names done"], game.output)


def curl(url):
    return subprocess.run(["curl", "-s", "--max-time", "20", url], capture_output=True, check=True).stdout


def test_get_from_http_server():
    root = tempfile.mkdtemp(prefix="plxhttp")
    # The name needs the space and ampersand encoded to be found at all.
    with open(os.path.join(root, "a b&c"), "wb") as f:
        f.write(b"first\nsecond\r\nthird")
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "-d", root, str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 20
        while True:
            try:
                body = curl("http://127.0.0.1:%d/a%%20b%%26c" % port)
                break
            except subprocess.CalledProcessError:
                assert time.time() < deadline
                time.sleep(0.1)
        game = Game("tcpPeer.cs", "get", "/a b&c", "", port)
        lines = [l[5:-1] for l in game.reports() if l.startswith("line[")]
        expect(lines, body.replace(b"\r\n", b"\n").decode().split("\n"), game.output)
    finally:
        server.kill()
        server.wait()


class ChunkedHandler(socketserver.BaseRequestHandler):
    requests = []

    def handle(self):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self.request.recv(4096)
            if not chunk:
                return
            data += chunk
        ChunkedHandler.requests.append(data)
        self.request.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: Chunked\r\n\r\n")
        # Chunk boundaries inside lines; the last line has no end of its own.
        for piece in (b"hello wor", b"ld\nsecond line\nthi", b"rd"):
            self.request.sendall(b"%x\r\n%s\r\n" % (len(piece), piece))
            time.sleep(0.1)
        self.request.sendall(b"0\r\n\r\n")
        time.sleep(0.2)
        # Bytes after the last chunk are not body text.
        self.request.sendall(b"trailing junk\n")


def test_chunked_body():
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), ChunkedHandler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    try:
        body = curl("http://127.0.0.1:%d/" % port)
        expect(body, b"hello world\nsecond line\nthird")
        game = Game("tcpPeer.cs", "get", b"/a b&c\xe9-", '"v"', port)
        reports = game.reports()
        expect([l for l in reports if l.startswith("line[")],
               ["line[hello world]", "line[second line]", "line[third]"], game.output)
        request = ChunkedHandler.requests[-1]
        expect(request, b"GET /a%20b%26c%E9%2D?%22v%22 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    finally:
        server.shutdown()


if __name__ == "__main__":
    sys.exit(main([test_client_lines, test_listen_and_adopt, test_refused, test_names, test_get_from_http_server,
                   test_chunked_body]))
