"""The remote script debugger driven by a real loopback client."""
import re
import sys
import time

from remoteSupport import run


def command(c, line, reply):
    c.send(line + "\n")
    return c.read_until(reply)


def break_line(c):
    """The next stop: (file, line, function) of the innermost frame."""
    c.read_until(b"BREAK ")
    rest = c.read_until(b"\r\n").decode()
    file, line, scope = rest.split()[:3]
    return file, int(line), scope


def evaluate(c, tag, frame, expression):
    c.send("EVAL %s %d %s\n" % (tag, frame, expression))
    got = c.read_until(b"\r\n")
    while not got.startswith(b"EVALOUT "):  # console lines may come first
        got = c.read_until(b"\r\n")
    return got.decode()[len("EVALOUT "):-2]


def resume_prints(c, command_line, printed):
    """Resumes with the command and reads on to the printed line: no stop between."""
    c.send(command_line + "\n")
    got = c.read_until(b"COUT " + printed.encode() + b"\r\n")
    assert b"BREAK" not in got, got


def steps(c, name):
    """Steps and breakpoints inside called functions, resumed with CONTINUE:
    the game goes on and prints the right values (dbgStep(n) prints n + 3)."""
    command(c, "BRKCLRALL", b"")
    # Each step command, from a stop on the call on line 24 (or inside the
    # callee for STEPOUT), stops on a line that rewrites a local, then runs on.
    cases = [
        (24, "STEPOVER", (25, "dbgStep"), "%r", "2"),
        (24, "STEPIN", (18, "dbgCount"), "%r", "1"),
        (18, "STEPOUT", (25, "dbgStep"), "%r", "2"),
    ]
    for start, step, (line, scope), local, value in cases:
        c.send("BRKSET %s %d false 0 true\n" % (name, start))
        c.send("CEVAL dbgStep(1);\n")
        assert break_line(c)[1] == start, step
        command(c, step, b"RUNNING\r\n")
        assert break_line(c) == (name, line, scope), step
        assert evaluate(c, 3, 0, local) == "3 " + value, step
        if step == "STEPOVER":
            command(c, "STEPOVER", b"RUNNING\r\n")
            assert break_line(c)[1] == 26
            assert evaluate(c, 4, 0, "%r") == "4 3"
        resume_prints(c, "CONTINUE", "step:4")
        command(c, "BRKCLRALL", b"")
        resume_prints(c, 'CEVAL echo("again:" @ dbgStep(10));', "again:13")

    # A clear-on-hit breakpoint in a called function stops once.
    c.send("BRKSET %s 18 true 0 true\n" % name)
    c.send("CEVAL dbgStep(30);\n")
    assert break_line(c) == (name, 18, "dbgCount")
    resume_prints(c, "CONTINUE", "step:33")
    resume_prints(c, "CEVAL dbgStep(40);", "step:43")

    # A conditional breakpoint in a called function stops on its value only.
    c.send("BRKSET %s 18 false 0 $Dbg::i == 52\n" % name)
    c.send('CEVAL for ($Dbg::i = 50; $Dbg::i < 54; $Dbg::i++) dbgStep($Dbg::i); echo("steps done");\n')
    c.read_until(b"COUT step:54\r\n")
    assert break_line(c) == (name, 18, "dbgCount")
    assert evaluate(c, 5, 0, "%r") == "5 52"
    command(c, "CONTINUE", b"RUNNING\r\n")
    got = c.read_until(b"COUT steps done\r\n")
    assert b"BREAK" not in got and b"COUT step:55\r\n" in got and b"COUT step:56\r\n" in got, got
    command(c, "BRKCLRALL", b"")

    # A line that starts with a tagged string keeps its breakpoint after the
    # string was tagged the first time.
    c.send("BRKSET %s 33 false 0 true\n" % name)
    for _ in range(2):
        c.send("CEVAL dbgTag();\n")
        assert break_line(c) == (name, 33, "dbgTag")
        command(c, "CONTINUE", b"RUNNING\r\n")
    command(c, "BRKCLRALL", b"")
    resume_prints(c, 'CEVAL dbgTag(); echo("tag done");', "tag done")


def test(game):
    # A wrong password is refused and the peer waits out a delay.
    wrong = game.connect()
    assert wrong.read_for(0.3) == b""  # nothing before the password
    wrong.send("dbgpas\n")
    assert wrong.wait_closed() == b"PASS WrongPassword.\r\n"
    assert game.connect().wait_closed() == b""
    # The fixture's retry delay ran from before the server closed the refused connection.
    time.sleep(2.0 + 0.1)
    # A line without an end that fills the buffer drops the client.
    flood = game.connect()
    flood.send(b"x" * 3000)
    flood.wait_closed()

    c = game.connect()
    assert command(c, "dbgpass", b"\r\n") == b"PASS Connected.\r\n"

    files = command(c, "FILELIST", b"\r\n").decode()
    name = next(f for f in files.split()[1:] if f.lower().endswith("debugtarget.cs"))

    # Line 10 is blank: the breakpoint moves to line 11.
    assert command(c, "BRKSET %s 10 false 0 true" % name, b"\r\n") == ("BRKMOV %s 10 11\r\n" % name).encode()
    command(c, "BRKCLRALL", b"")

    # Stop, read a local, step over the call, read its result, run on.
    c.send("BRKSET %s 9 false 0 true\n" % name)
    c.send("CEVAL dbgTarget(5);\n")
    assert break_line(c) == (name, 9, "dbgTarget")
    assert evaluate(c, 7, 0, "%n") == "7 5"
    assert evaluate(c, 8, 0, "%nothing") == '8 ""'
    command(c, "STEPOVER", b"RUNNING\r\n")
    assert break_line(c)[1] == 11
    command(c, "STEPOVER", b"RUNNING\r\n")
    assert break_line(c)[1] == 12
    assert evaluate(c, 9, 0, "%y") == "9 12"
    command(c, "CONTINUE", b"RUNNING\r\n")
    command(c, "CEVAL echo(\"after:\" @ $Dbg::last);", b"COUT after:12\r\n")

    # Pass count 3: stops on the third and the sixth call.
    command(c, "BRKCLRALL", b"")
    c.send("BRKSET %s 3 false 3 true\n" % name)
    c.send("CEVAL for ($Dbg::i = 0; $Dbg::i < 7; $Dbg::i++) dbgTarget($Dbg::i); echo(\"loop done\");\n")
    assert break_line(c)[1] == 3
    assert evaluate(c, 1, 0, "%a") == "1 3"
    command(c, "CONTINUE", b"RUNNING\r\n")
    assert break_line(c)[1] == 3
    assert evaluate(c, 2, 0, "%a") == "2 6"
    command(c, "CONTINUE", b"RUNNING\r\n")
    assert b"BREAK" not in c.read_until(b"COUT loop done\r\n")

    # A false condition never stops.
    command(c, "BRKCLRALL", b"")
    c.send("BRKSET %s 9 false 0 $Dbg::never\n" % name)
    assert b"BREAK" not in command(c, "CEVAL dbgTarget(1); echo(\"cond done\");", b"COUT cond done\r\n")

    steps(c, name)

    # The fixed and the error answers.
    assert command(c, "BRKVARSET x 1 true", b"\r\n") == b"addVariableBreakpoint\r\n"
    assert command(c, "BOGUS 1", b"\r\n") == b"DBGERR Invalid command(BOGUS 1)!\r\n"
    assert command(c, "BREAKLIST nosuch.cs", b"\r\n") == b"DBGERR No such file!\r\n"
    assert re.match(rb"BREAKLISTOUT \S+ \d+( \d+ \d+)+\r\n$", command(c, "BREAKLIST " + name, b"\r\n"))

    # An empty password never lets a client in. The game ends itself later,
    # long enough after that a busy machine still gets the intruder tried.
    other = game.port + 1 if game.port < 65000 else game.port - 1
    command(c, 'CEVAL dbgSetParameters(%d, ""); schedule(10000, 0, quit); echo("moved");' % other, b"COUT moved\r\n")
    c.send("CEVAL dbgDisconnect();\n")
    c.wait_closed()
    intruder = game.connect(other)
    intruder.send("\n \n")
    assert intruder.wait_closed() == b"PASS WrongPassword.\r\n"


if __name__ == "__main__":
    sys.exit(run(test, "debugMain.cs"))
