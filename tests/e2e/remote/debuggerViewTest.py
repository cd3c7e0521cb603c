"""The debugger's source view fed by the remote debugger: a loopback client
plays the front end, sets a breakpoint through the debugger, marks the lines
the debugger reports as breakable and the breakpoint in the view, and shows
the line where execution stopped."""
import sys

from remoteSupport import run


def command(c, line, reply):
    c.send(line + "\n")
    return c.read_until(reply)


def evaluate(c, tag, expression):
    c.send("EVAL %s 0 %s\n" % (tag, expression))
    got = c.read_until(b"\r\n")
    while not got.startswith(b"EVALOUT "):
        got = c.read_until(b"\r\n")
    return got.decode()[len("EVALOUT "):-2]


def breakable_lines(reply):
    """BREAKLISTOUT file count (skip run)...: lines skipped, then lines that break."""
    words = reply.split()[3:]
    line, lines = 0, []
    for skip, count in zip(words[0::2], words[1::2]):
        line += int(skip)
        for _ in range(int(count)):
            line += 1
            lines.append(line)
    return lines


def test(game):
    c = game.connect()
    assert command(c, "dbgpass", b"\r\n") == b"PASS Connected.\r\n"
    files = command(c, "FILELIST", b"\r\n").decode()
    name = next(f for f in files.split()[1:] if f.lower().endswith("debugtarget.cs"))

    lines = breakable_lines(command(c, "BREAKLIST " + name, b"\r\n").decode())
    assert 9 in lines and 10 not in lines, lines
    marks = "".join("View.setBreakPosition(%d);" % n for n in lines)
    command(c, 'CEVAL echo(View.open("%s")); %s echo("marked");' % (name, marks), b"COUT marked\r\n")

    # The breakpoint goes through the debugger, then into the view.
    c.send("BRKSET %s 9 false 0 true\n" % name)
    command(c, 'CEVAL View.setBreak(9); echo("set");', b"COUT set\r\n")

    c.send("CEVAL dbgTarget(5);\n")
    c.read_until(b"BREAK ")
    stop = c.read_until(b"\r\n").decode().split()
    assert stop[:2] == [name, "9"], stop
    # Stopped: the front end shows the stopped line in the view.
    evaluate(c, 1, 'View.setCurrentLine(%s, true)' % stop[1])
    current = evaluate(c, 2, "View.getCurrentLine()")
    assert current.endswith(name + "\t9") or current.endswith(name + "\\t9"), current
    assert evaluate(c, 3, 'View.findString("%y = dbgInner")') == "3 1"
    command(c, "CONTINUE", b"RUNNING\r\n")
    command(c, 'CEVAL echo("line " @ getField(View.getCurrentLine(), 1)); quit();', b"COUT line 9\r\n")


if __name__ == "__main__":
    sys.exit(run(test, "debugViewMain.cs"))
