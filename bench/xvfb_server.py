"""An X server of the benchmark's own: Xvfb on the first free display, which
it names itself through -displayfd (no guessed display number, no lock file
raced for), one 1280 x 1024 screen of 24 bits, no TCP. `name` is the display
(":N"; ":" alone when the server ended before naming one); close() ends it.

Shared by bench/play/play.py and bench/peers/peers.py, which put this folder
on their import path.
"""
import os
import signal
import subprocess


class Xvfb:
    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    break
                number += c
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait()
