"""A journal recorded while a remote console client works replays the session
with nobody connected: the same line runs and prints the same value."""
import glob
import os
import sys
import tempfile

from remoteSupport import Game

GREETING = b"Corvid Telnet Remote Console\r\n\r\nEnter Password:\0"
LINE = b'$Test::value = 40 + 2; echo("journal value " @ $Test::value);\n'


def main():
    game_path, data_dir = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as home:
        # Script writes, the journal among them, land below the preferences folder.
        os.environ["XDG_DATA_HOME"] = home
        recorder = Game(game_path, data_dir, "telnetJournal.cs", ["record", "session.jrn"])
        try:
            client = recorder.connect()
            client.read_until(GREETING)
            client.send(b"wrong\n")
            client.read_until(b"Enter Password:")
            client.send(b"secret\n")
            client.read_until(b"% ")
            client.send(LINE)
            client.read_until(b"journal value 42")
            client.send(b"quit();\n")
            code, out = recorder.wait()
        finally:
            recorder.kill()
        assert code == 0, out[-3000:]
        journals = glob.glob(os.path.join(home, "**", "session.jrn"), recursive=True)
        assert len(journals) == 1, "the journal is not in the preferences folder: %r" % journals
        assert not os.path.exists(os.path.join(data_dir, "session.jrn"))

        player = Game(game_path, data_dir, "telnetJournal.cs", ["play", "session.jrn"])
        code, out = player.wait(60)
        assert code == 0, out[-3000:]
        assert "Telnet connection from 127.0.0.1" in out, out[-3000:]
        assert "journal value 42" in out, out[-3000:]
        assert "Journal:" not in out, out[-3000:]
    return 0


if __name__ == "__main__":
    sys.exit(main())
