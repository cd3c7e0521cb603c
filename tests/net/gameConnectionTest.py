"""Two PLXGame processes on loopback: a client joins a password-protected
server, gets ghosts whose text follows the server's, trades remote commands
with tagged strings, and is kicked and banned."""
import re
import sys

from netSupport import Game, free_port, main
import socket


def test_join_commands_ghosts_kick_and_ban():
    server_port = free_port(socket.SOCK_DGRAM)
    client_port = free_port(socket.SOCK_DGRAM)
    server = Game("gamePeer.cs", "server", server_port, 0)
    try:
        client = Game("gamePeer.cs", "client", server_port, client_port, "open sesame")
        client_reports = client.reports(60)
    finally:
        server.kill()
    server_reports = server.reports(10)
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
    # The ghost mirrored the server's moving object: many positions, in order.
    positions = [int(p) for p in re.findall(r"Got message: position (\d+)", client.output)]
    assert len(positions) >= 5 and positions == sorted(positions), out
    # The password never reaches the log of either side.
    assert "open sesame" not in client.output and "open sesame" not in server.output, out


if __name__ == "__main__":
    sys.exit(main([test_join_commands_ghosts_kick_and_ban]))
