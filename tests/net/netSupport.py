"""Runs PLXGame headless on a fixture script of tests/data/net and collects the
lines its script reports (echoed with a leading @)."""
import os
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


class Game:
    """One PLXGame process with a preferences folder of its own."""

    def __init__(self, script, *args):
        self.prefs = tempfile.mkdtemp(prefix="plxnet")
        env = dict(os.environ, PLX_HEADLESS="1", XDG_DATA_HOME=self.prefs)
        self.proc = subprocess.Popen([GAME, "-project", DATA, script, *[a if isinstance(a, bytes) else str(a) for a in args]],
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
