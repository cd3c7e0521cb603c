"""The remote console driven by real loopback clients."""
import socket
import sys
import time

from remoteSupport import run

GREETING = b"Corvid Telnet Remote Console\r\n\r\nEnter Password:\0"
NOPE = b"Nope... try agian.\r\nEnter Password:"
CYA = b"Too many tries... cya."
# The fixture's retry delay: the peer is barred from before the server closes
# the refused connection, so this long after that close it is let in again.
RETRY_DELAY = 2.0 + 0.1


def login(game, password, port=None):
    c = game.connect(port)
    assert c.read_until(GREETING) == GREETING
    c.send(password + "\n")
    return c


def run_line(c, line, marker):
    c.send(line + "\n")
    return c.read_until(marker)


def refused_three_times(game, answers, port=None):
    c = game.connect(port)
    c.read_until(GREETING)
    for i, answer in enumerate(answers):
        c.send(answer)
        if i < 2:
            assert c.read_until(NOPE).endswith(NOPE)
    rest = c.wait_closed()
    assert rest.endswith(CYA), rest
    assert b"% " not in rest and b"Connected." not in rest


def test(game):
    full = login(game, "secret")
    full.read_until(b"% ")
    # A line changes a global; the console output comes back with its terminator.
    got = run_line(full, '$Test::value = 41 + 1; echo("value is " @ $Test::value);', b"value is 42\0\r\n")
    assert got.startswith(b'$Test::value'), got  # the typed line is echoed

    watcher = login(game, "watch")
    assert watcher.read_until(b"Connected.\r\n") == b"\r\nConnected.\r\n"
    # Listen access: sees console lines, its own lines are not run.
    watcher.send('$Test::fromWatcher = 1; echo("watcher ran");\n')
    run_line(full, 'echo("watched" SPC $Test::fromWatcher @ "|");', b"watched |\0\r\n")
    seen = watcher.read_until(b"watched |\0\r\n")
    assert b"watcher ran" not in seen

    # Wrong, empty, truncated and over-long answers: two "Nope", then dropped.
    refused_three_times(game, ["wrong\n", "\n", "secre\n"])
    # The peer waits out its delay: refused at once, then allowed again.
    early = game.connect()
    assert early.wait_closed() == CYA
    time.sleep(RETRY_DELAY)
    refused_three_times(game, ["secret" + "x" * 600 + "\n", "\0\xff\x08garbage\r\n", "watch \n"])
    time.sleep(RETRY_DELAY)

    # Only the whole password logs in, however long; an empty one never does.
    port2 = game.port + 1 if game.port < 65000 else game.port - 1
    long_password = "p" * 40
    run_line(full, 'telnetSetParameters(%d, "%s", ""); echo("moved");' % (port2, long_password), b"moved\0")
    refused_three_times(game, ["p" * 32 + "\n", "\n", "\n"], port2)
    time.sleep(RETRY_DELAY)
    ok = login(game, long_password, port2)
    ok.read_until(b"% ")
    ok.close()
    # The same port again keeps the old passwords.
    run_line(full, 'telnetSetParameters(%d, "other", "other"); echo("same");' % port2, b"same\0")
    login(game, long_password, port2).read_until(b"% ")

    # A client that never answers is dropped after the login time limit.
    silent = game.connect(port2)
    silent.read_until(GREETING)
    assert silent.wait_closed() == b""

    # An over-long line is cut, not run past its buffer; the console goes on.
    run_line(full, 'echo("' + "a" * 3000 + '");', b"% ")
    run_line(full, 'echo("still here");', b"still here\0")

    # Load: a thousand bad logins leave memory flat and the console answering.
    run_line(full, '$Pref::Telnet::RetryDelay = 0; echo("no delay");', b"no delay\0")

    def bad_logins(count):
        for _ in range(count):
            with socket.create_connection(("127.0.0.1", port2), timeout=10) as s:
                s.sendall(b"x\nx\nx\n")
                while s.recv(4096):
                    pass

    bad_logins(100)
    before = game.rss_kib()
    bad_logins(1000)
    after = game.rss_kib()
    assert after <= before * 1.05, (before, after)
    print("RSS before %d KiB, after 1000 bad logins %d KiB" % (before, after))
    run_line(full, 'echo("alive");', b"alive\0")

    full.send("quit();\n")


if __name__ == "__main__":
    sys.exit(run(test, "telnetMain.cs"))
