"""Server browsing on loopback: a PLXGame server announces itself to a Python
stand-in master server, a PLXGame client asks the master for the list and
queries the server with filters, then finds it again by LAN broadcast. The
master also checks the server's own answers and that it is no amplifier."""
import random
import socket
import struct
import sys
import threading
import time

from netSupport import Game, SilentNameServer, free_port, main


class Master:
    """Answers list requests with the servers that sent heartbeats."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.settimeout(0.2)
        self.port = self.sock.getsockname()[1]
        self.servers = []
        self.list_requests = []
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop:
            try:
                data, peer = self.sock.recvfrom(2048)
            except socket.timeout:
                continue
            kind, flags, key = struct.unpack_from("<BBI", data)
            if kind == 22 and peer not in self.servers:
                self.servers.append(peer)
            elif kind == 6:
                self.list_requests.append(data)
                body = b"".join(socket.inet_aton(h) + struct.pack("<H", p) for h, p in self.servers)
                self.sock.sendto(struct.pack("<BBIBBH", 8, flags, key, 0, 1, len(self.servers)) + body, peer)

    def close(self):
        self.stop = True
        self.thread.join(2)
        self.sock.close()


def fresh_socket():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    return sock


def first_reply(sock, wait=60.0):
    """The first datagram that arrives, however long a busy server takes."""
    sock.settimeout(wait)
    return sock.recvfrom(4096)[0]


def settle(address, wait=60.0):
    """Waits until the server has handled every datagram sent to it so far: it
    handles them in order, and answers a ping from an address of its own
    (replies are limited per address) only after those. A full receive queue
    drops datagrams, so the ping is sent again each second until answered."""
    marker = fresh_socket()
    deadline = time.time() + wait
    try:
        while True:
            marker.sendto(struct.pack("<BBI", 14, 0, 4242), address)
            try:
                if first_reply(marker, 1.0)[0] == 16:
                    return
            except socket.timeout:
                assert time.time() < deadline, "no answer to a ping for %d seconds" % wait
    finally:
        marker.close()


def queued(sock):
    """The datagrams that have arrived so far, without waiting."""
    replies = []
    sock.setblocking(False)
    try:
        while True:
            replies.append(sock.recvfrom(4096)[0])
    except BlockingIOError:
        pass
    sock.setblocking(True)
    return replies


def short_string(data, at):
    n = data[at]
    return data[at + 1:at + 1 + n].decode(), at + 1 + n


def test_master_query_filters_and_lan():
    master = Master()
    server_port = free_port(socket.SOCK_DGRAM)
    server = Game("queryPeer.cs", "server", server_port, master.port, 0)
    try:
        deadline = time.time() + 30
        while not master.servers:
            assert time.time() < deadline and server.proc.poll() is None, server.wait(1)[1]
            time.sleep(0.05)
        assert master.servers[0][1] == server_port

        probe = fresh_socket()
        target = ("127.0.0.1", server_port)
        # Three players, two guids listed: the third is zero. One answer only.
        probe.sendto(struct.pack("<BBI", 10, 0, 77), target)
        data = first_reply(probe)
        settle(target)
        assert queued(probe) == []
        assert struct.unpack_from("<BBI", data) == (12, 0, 77)
        game_type, at = short_string(data, 6)
        mission_type, at = short_string(data, at)
        assert (game_type, mission_type) == ("Race", "Sprint")
        max_players, region, build, status, bots, cpu, players = struct.unpack_from("<BIIBBIB", data, at)
        at += struct.calcsize("<BIIBBIB")
        assert (max_players, build, status & 2, players) == (8, 1430, 2, 3)
        assert list(struct.unpack_from("<3I", data, at)) == [11, 22, 0]
        assert len(data) == at + 12

        # Garbage and truncated datagrams change nothing.
        rng = random.Random(7)
        for _ in range(200):
            junk = bytes([rng.choice([14, 16, 18, 20, 10, 8, 4, 12])]) + rng.randbytes(rng.randrange(0, 40))
            probe.sendto(junk, target)
        settle(target)
        probe.close()
        # A flood of pings from a new address gets a bounded number of answers a second.
        flood = fresh_socket()
        for n in range(40):
            flood.sendto(struct.pack("<BBI", 14, 0, 1000 + n), target)
        settle(target)
        answers = sum(1 for data in queued(flood) if data[0] == 16)
        assert 1 <= answers <= 8, answers
        flood.close()
        # The query flag that asks servers to stay silent is honoured.
        quiet = fresh_socket()
        quiet.sendto(struct.pack("<BBI", 14, 1, 5), target)
        settle(target)
        assert queued(quiet) == []
        quiet.close()

        client = Game("queryPeer.cs", "client", free_port(socket.SOCK_DGRAM), master.port, server_port)
        reports = client.reports(60)
    finally:
        server.kill()
        master.close()
    out = client.output + "\n----- server -----\n" + server.wait(5)[1]
    listed = "server A Test Server With A Lon|Race|Sprint|levels/first|3/8|In the lobby|Welcome|1|1430"
    assert reports == [
        "done One server found.", listed,
        "done No servers found.",
        "done No servers found.",
        "done One server found.", listed,
    ], out
    assert "Server IP:127.0.0.1:%d filtered out by rules set. (Deathmatch:Race)" % server_port in out, out
    assert "Server IP:127.0.0.1:%d filtered out by no-password flag." % server_port in out, out
    # The list request carried the filter: game type, version for flag 0x80.
    first = master.list_requests[0]
    assert first[6] == 255 and first[7:12] == b"\x04race", first


def short_strings(names):
    return bytes([len(names)]) + b"".join(bytes([len(n)]) + n.encode() for n in names)


def game_types(game, mission):
    return struct.pack("<BBI", 4, 0, 0) + short_strings(game) + short_strings(mission)


def server_list(key, servers):
    body = b"".join(socket.inet_aton(h) + struct.pack("<H", p) for h, p in servers)
    return struct.pack("<BBIBBH", 8, 0, key, 0, 1, len(servers)) + body


def test_lists_count_only_from_the_master():
    """Game type lists and server lists are heard from the master of the query
    alone: the same bytes from its address on another port, or from another
    address on its port, are dropped without a word. The first master is named
    by a host name whose name server never answers: it is looked up once, when
    the query starts, and never for a datagram. A game type list that runs past
    its datagram's end is dropped whole; none of its names reaches script."""
    names = SilentNameServer()
    if names.prefix is None:
        names.close()
        print("SKIP test_lists_count_only_from_the_master: no private name server here")
        return
    master = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    master.bind(("127.0.0.1", 0))
    master_port = master.getsockname()[1]
    strangers = []
    for host, port in (("127.0.0.2", master_port), ("127.0.0.1", 0)):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((host, port))
        strangers.append(s)
    game_port = free_port(socket.SOCK_DGRAM)
    target = ("127.0.0.1", game_port)
    game = Game("queryPeer.cs", "types", game_port, master_port, 0, prefix=names.prefix)
    header = struct.pack("<BBI", 4, 0, 0)
    truncated = [
        header,                                   # no count
        header + b"\x01\x0aabc",                   # a name longer than the rest
        header + b"\x02\x04Race\xc8xy",            # the second name runs past the end
        header + b"\x03\x04Race",                  # names missing
        header + b"\x01\x04Race",                  # no mission type count
        header + b"\x01\x04Race\x01\x05ab",        # the mission type runs past the end
    ]
    try:
        master.settimeout(60)
        data = master.recvfrom(2048)[0]
        assert data[0] == 6, data
        key = struct.unpack_from("<I", data, 2)[0]
        # The query has looked its masters up: the host name went to the name server.
        looked_up = names.count()
        assert looked_up >= 1
        for n, s in enumerate(strangers):
            one = game_types(["Sx%d" % n], [])
            assert len(one) == 12
            s.sendto(one, target)
            s.sendto(server_list(key, [("127.0.0.9", 1111 + n)]), target)
            s.sendto(struct.pack("<BBI", 10, 0, 3), target)
            # Its ping answered, the game has handled what this peer sent before.
            s.sendto(struct.pack("<BBI", 14, 0, 1), target)
            s.settimeout(60)
            while s.recvfrom(4096)[0][0] != 16:
                pass
            assert names.count() == looked_up
        for data in truncated:
            master.sendto(data, target)
        master.sendto(game_types(["Race", "Arena"], ["Sprint"]), target)
        master.sendto(server_list(key, []), target)
        reports = game.reports(60)
        assert names.count() == looked_up
    finally:
        game.kill()
        names.close()
        for s in [master] + strangers:
            s.close()
    out = game.output
    assert reports == ["clear game types", "game type Race", "game type Arena", "clear mission types",
                       "mission type Sprint", "done No servers found."], out
    assert out.count("Received game type list") == 1, out
    assert out.count("Dropped a game type list") == len(truncated), out
    assert out.count("Received server list packet") == 1 and "127.0.0.9" not in out, out
    assert out.count("Bad master server address: 2:IP:master.example.test:28002") == 1, out
    assert "Received info request from a machine [IP:127.0.0.2:%d]" % master_port in out, out


class FakeServer:
    """Answers pings and detail queries as a game server does, with texts as
    short strings; before its first answer it runs the given function."""

    def __init__(self, name, before_first_answer=None):
        self.name = name
        self.before = before_first_answer
        self.received = []
        self.sock = fresh_socket()
        self.sock.settimeout(0.2)
        self.port = self.sock.getsockname()[1]
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        def text(t):
            return bytes([len(t)]) + t.encode()
        while not self.stop:
            try:
                data, peer = self.sock.recvfrom(2048)
            except socket.timeout:
                continue
            self.received.append(data)
            kind, flags, key = struct.unpack_from("<BBI", data)
            if self.before:
                self.before()
                self.before = None
            if kind == 14:
                reply = struct.pack("<BBI", 16, 2, key) + text("VER1") + struct.pack("<III", 12, 12, 1430) + text(self.name)
            elif kind == 18:
                reply = (struct.pack("<BBI", 20, 2, key) + text("Race") + text("Sprint") + text("levels/lan.mis") +
                         struct.pack("<BBBBH", 0, 1, 8, 0, 1000) + text("Hi") + struct.pack("<H", 5) + b"Ready")
            else:
                continue
            self.sock.sendto(reply, peer)

    def close(self):
        self.stop = True
        self.thread.join(2)
        self.sock.close()


def test_lan_query_forgets_the_master_key():
    """A LAN query that follows a master query no longer hears that query's
    master: its list sent again with the old key, while the LAN query pings a
    favourite, is dropped and its server never pinged."""
    master = fresh_socket()
    listed = FakeServer("Listed")
    favourite = FakeServer("Favourite")
    game_port = free_port(socket.SOCK_DGRAM)
    target = ("127.0.0.1", game_port)
    game = Game("queryPeer.cs", "stale", game_port, master.getsockname()[1], favourite.port)
    try:
        master.settimeout(60)
        data = master.recvfrom(2048)[0]
        assert data[0] == 6, data
        old_key = struct.unpack_from("<I", data, 2)[0]
        # The favourite is pinged by the LAN query only: the list goes out before
        # its answer, so the game handles it while the LAN query runs.
        favourite.before = lambda: master.sendto(server_list(old_key, [("127.0.0.1", listed.port)]), target)
        master.sendto(server_list(old_key, []), target)
        reports = game.reports(60)
    finally:
        game.kill()
        master.close()
        listed.close()
        favourite.close()
    out = game.output
    assert reports == ["done No servers found.", "done One server found.",
                       "server Favourite|Race|Sprint|levels/lan|1/8|Ready|Hi|0|1430"], out
    assert listed.received == [], out
    assert out.count("Received server list packet") == 1, out


if __name__ == "__main__":
    sys.exit(main([test_master_query_filters_and_lan, test_lists_count_only_from_the_master,
                   test_lan_query_forgets_the_master_key]))
