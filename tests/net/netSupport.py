"""Runs PLXGame headless on a fixture script of tests/data/net and collects the
lines its script reports (echoed with a leading @)."""
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile

GAME = sys.argv[1] if len(sys.argv) > 1 else ""
DATA = sys.argv[2] if len(sys.argv) > 2 else ""


def free_port(kind=socket.SOCK_STREAM):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class SilentNameServer:
    """A name server on a loopback address of its own that never answers, and
    the command prefix that runs a program with it as its only name server (a
    private mount namespace where resolv.conf names it). The prefix is None on
    a machine that allows no private mount or no socket on port 53."""

    def __init__(self):
        self.sock = None
        self.prefix = None
        rng = random.Random()
        for _ in range(20):
            host = "127.%d.%d.%d" % (rng.randrange(1, 255), rng.randrange(1, 255), rng.randrange(2, 255))
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                sock.bind((host, 53))
            except OSError:
                sock.close()
                continue
            self.sock = sock
            break
        if self.sock is None:
            return
        self.sock.setblocking(False)
        self.queries = 0
        fd, self.conf = tempfile.mkstemp(prefix="plxresolv", suffix=".conf")
        with os.fdopen(fd, "w") as f:
            # Short waits only keep the look-ups a test does allow quick.
            f.write("nameserver %s\noptions timeout:1 attempts:1\n" % host)
        mount = ["sh", "-c", 'mount --bind "$0" /etc/resolv.conf && exec "$@"', self.conf]
        for unshare in (["unshare", "-m", "--"], ["unshare", "-r", "-m", "--"]):
            try:
                if subprocess.run(unshare + mount + ["true"], capture_output=True).returncode == 0:
                    self.prefix = unshare + mount
                    break
            except OSError:
                break

    def count(self):
        """The queries that have reached it so far."""
        try:
            while True:
                self.sock.recvfrom(4096)
                self.queries += 1
        except BlockingIOError:
            pass
        return self.queries

    def close(self):
        if self.sock:
            self.sock.close()
            os.unlink(self.conf)


class Game:
    """One PLXGame process with a preferences folder of its own."""

    def __init__(self, script, *args, prefix=()):
        """prefix: a command that runs the game (as its last arguments)."""
        self.prefs = tempfile.mkdtemp(prefix="plxnet")
        env = dict(os.environ, PLX_HEADLESS="1", XDG_DATA_HOME=self.prefs)
        self.proc = subprocess.Popen([*prefix, GAME, "-project", DATA, script,
                                      *[a if isinstance(a, bytes) else str(a) for a in args]],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
        self.output = None

    def wait(self, timeout=60.0):
        """Waits for the end; returns (exit code, the whole output)."""
        if self.output is None:
            try:
                out, _ = self.proc.communicate(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                out, _ = self.proc.communicate()
            self.output = out.decode("utf-8", "replace")
            shutil.rmtree(self.prefs, ignore_errors=True)
        return self.proc.returncode, self.output

    def reports(self, timeout=60.0):
        """The @ lines of the run, without the @."""
        code, out = self.wait(timeout)
        return [l[1:] for l in out.splitlines() if l.startswith("@")]

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()


def main(tests):
    """Runs every test function; prints failures with the game's output."""
    failed = 0
    for test in tests:
        try:
            test()
            print("PASS", test.__name__)
        except Exception:
            import traceback
            traceback.print_exc()
            print("FAIL", test.__name__)
            failed += 1
    return 1 if failed else 0
