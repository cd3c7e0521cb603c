"""Starts PLXGame on a fixture script and talks to it over loopback TCP."""
import os
import socket
import subprocess
import sys
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Game:
    def __init__(self, game_path, data_dir, script, args=()):
        self.port = free_port()
        env = dict(os.environ, PLX_HEADLESS="1")
        self.proc = subprocess.Popen([game_path, "-project", data_dir, script, *args, str(self.port)],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)

    def rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def connect(self, port=None, timeout=60.0):
        deadline = time.time() + timeout
        while True:
            try:
                return Client(socket.create_connection(("127.0.0.1", port or self.port), timeout=5))
            except OSError:
                if time.time() > deadline or self.proc.poll() is not None:
                    raise
                time.sleep(0.05)

    def wait(self, timeout=60.0):
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            code = None
        out = self.proc.stdout.read().decode("utf-8", "replace")
        return code, out

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Client:
    def __init__(self, sock):
        self.sock = sock
        self.data = b""

    def send(self, text):
        self.sock.sendall(text if isinstance(text, bytes) else text.encode())

    def read_until(self, wanted, timeout=60.0):
        """Reads until the bytes hold wanted; returns everything up to and including it."""
        wanted = wanted if isinstance(wanted, bytes) else wanted.encode()
        deadline = time.time() + timeout
        while wanted not in self.data:
            left = deadline - time.time()
            if left <= 0:
                raise AssertionError("timed out waiting for %r; got %r" % (wanted, self.data[-400:]))
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(4096)
            except socket.timeout:
                continue
            if not chunk:
                raise AssertionError("closed while waiting for %r; got %r" % (wanted, self.data[-400:]))
            self.data += chunk
        end = self.data.index(wanted) + len(wanted)
        got, self.data = self.data[:end], self.data[end:]
        return got

    def read_for(self, seconds):
        """Everything that arrives within the time; b'' when the peer closed."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.sock.settimeout(max(0.01, deadline - time.time()))
            try:
                chunk = self.sock.recv(4096)
            except socket.timeout:
                break
            if not chunk:
                break
            self.data += chunk
        got, self.data = self.data, b""
        return got

    def wait_closed(self, timeout=60.0):
        """The rest of the data, once the peer has closed; fails when it stays open."""
        deadline = time.time() + timeout
        while True:
            left = deadline - time.time()
            if left <= 0:
                raise AssertionError("connection still open; got %r" % self.data[-400:])
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(4096)
            except socket.timeout:
                continue
            except ConnectionResetError:
                chunk = b""
            if not chunk:
                got, self.data = self.data, b""
                return got
            self.data += chunk

    def close(self):
        self.sock.close()


def run(test, script):
    """argv: PLXGame path, fixture folder. Runs test(game) against the game on
    script; the game must then end by itself with exit code 0."""
    game = Game(sys.argv[1], sys.argv[2], script)
    try:
        test(game)
        code, out = game.wait()
        if code != 0:
            print(out[-4000:])
            print("FAILED: the game ended with", code)
            return 1
        return 0
    except Exception:
        import traceback
        traceback.print_exc()
        game.kill()
        print(game.wait(1)[1][-4000:])
        return 1
