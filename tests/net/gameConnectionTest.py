"""Two PLXGame processes on loopback: a client joins a password-protected
server, gets ghosts that follow the server's moving scene objects, trades
remote commands with tagged strings, and is kicked and banned."""
import re
import sys

from netSupport import Game, free_port, main
import socket


MOVERS = 3
# How many of the server's ticks a ghost may trail the newest tick the client
# has heard of by command (ghost updates are written with the newest state).
TICKS_BEHIND = 2


def check_movers_followed(client_output, server_output, out):
    """Each ghost shows positions the server's object had, in the server's
    order, and never trails the server's clock as the client knows it."""
    server_x = {}
    for mover, tick, x in re.findall(r"^@pos (\d+) (\d+) (\S+)$", server_output, re.M):
        server_x[(int(mover), int(tick))] = x
    seen = {m: [] for m in range(MOVERS)}
    newest_told = -1
    for line in client_output.splitlines():
        told = re.match(r"@at (\d+)$", line)
        if told:
            newest_told = max(newest_told, int(told.group(1)))
            continue
        got = re.match(r"Got message: mover (\d+) tick (\d+) x (\S+)$", line)
        if not got:
            continue
        mover, tick, x = int(got.group(1)), int(got.group(2)), got.group(3)
        assert tick >= newest_told - TICKS_BEHIND, (line, newest_told, out)
        if (mover, tick) in server_x:
            assert server_x[(mover, tick)] == x, (line, server_x[(mover, tick)], out)
        seen[mover].append((tick, float(x)))
    assert newest_told >= 0, out
    for mover, updates in seen.items():
        ticks = [t for t, _ in updates]
        assert len(updates) >= 5, (mover, updates, out)
        assert ticks == sorted(set(ticks)), (mover, ticks, out)
        # Moving at a steady velocity: the positions grow with the ticks.
        xs = [x for _, x in updates]
        assert xs == sorted(xs) and xs[-1] > xs[0], (mover, updates, out)
        # All but the first (made before the client joined) were logged by the server.
        assert all(k in server_x for k in [(mover, t) for t in ticks[1:]]), (mover, ticks, out)


def test_join_commands_ghosts_kick_and_ban():
    server_port = free_port(socket.SOCK_DGRAM)
    client_port = free_port(socket.SOCK_DGRAM)
    server = Game("gamePeer.cs", "server", server_port, 0)
    try:
        client = Game("gamePeer.cs", "client", server_port, client_port, "open sesame")
        client_reports = [r for r in client.reports(60) if not r.startswith("at ")]
    finally:
        server.kill()
    server_reports = [r for r in server.reports(10) if not r.startswith("pos ")]
    out = client.output + "\n----- server -----\n" + server.output

    assert client_reports == [
        "rejected CHR_PASSWORD",
        "accepted",
        "clientCmdMsg Hello World|World",
        "clientCmdPong 42|Score of Bob|Bob|",
        "dropped Kicked and banned.",
        "rejected You are banned.",
    ], out
    assert server_reports[0] == "serving", out
    assert "request Bob" in server_reports, out
    assert "connect Bob" in server_reports, out
    assert "serverCmdPing 41|pingTag||last" in server_reports, out
    assert "serverCmdMoved seen" in server_reports, out
    # Only the client that joined is dropped; refused requests are no clients.
    assert [r for r in server_reports if r.startswith("drop")] == ["drop Kicked and banned."], out
    check_movers_followed(client.output, server.output, out)
    # The password never reaches the log of either side.
    assert "open sesame" not in client.output and "open sesame" not in server.output, out


if __name__ == "__main__":
    sys.exit(main([test_join_commands_ghosts_kick_and_ban]))
