#!/usr/bin/env python3
"""Instructions per key under callgrind: at start, per Down and per PgDn.

  callgrind_per_key.py VIEWER DOCUMENT [--keys N]

VIEWER is an unstripped selfdoc-viewer (relink it without -s to see names in
callgrind_annotate); DOCUMENT is a bound document (e.g. `largest` from
make_largest_manuscript.py), whose payload is bound to VIEWER for the runs.
Each run is an 80 x 25 pseudo-terminal (TERM=xterm-256color); every key is
answered before the next is sent, so no two arrive together. Per key is
(run with N keys - run with none) / N; the counts repeat exactly, unlike
timings on a shared machine. The callgrind files stay in a temporary folder
whose name is printed, for callgrind_annotate.
"""

import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import fcntl
import termios
from concurrent.futures import ThreadPoolExecutor

KEYS = {"none": b"", "down": b"\033OB", "pgdn": b"\033[6~"}


def bind(viewer, document, out):
    data = open(document, "rb").read()
    _, _, image, dictionary, n1, n2, _ = struct.unpack("<8sIIIIII", data[-32:])
    payload = 32 + image + dictionary + n1 + n2
    with open(out, "wb") as f:
        f.write(open(viewer, "rb").read() + data[-payload:])
    os.chmod(out, 0o755)


def run(exe, key, count, out):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", ESCDELAY="25")
        os.execvp("valgrind", ["valgrind", "-q", "--tool=callgrind", "--callgrind-out-file=" + out, exe])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def quiet(seconds):
        while select.select([fd], [], [], seconds)[0]:
            try:
                if not os.read(fd, 65536):
                    return
            except OSError:
                return

    quiet(2.0)
    for _ in range(count):
        os.write(fd, KEYS[key])
        select.select([fd], [], [], 10)
        quiet(0.04)
    os.write(fd, b"q")
    quiet(0.5)
    os.waitpid(pid, 0)
    for line in open(out):
        if line.startswith("summary:"):
            return int(line.split()[1])
    raise RuntimeError("no summary in " + out)


def main():
    args = sys.argv[1:]
    count = 50
    if "--keys" in args:
        at = args.index("--keys")
        count = int(args[at + 1])
        del args[at:at + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    folder = tempfile.mkdtemp(prefix="callgrind-per-key-")
    exe = os.path.join(folder, "document")
    bind(args[0], args[1], exe)
    with ThreadPoolExecutor(3) as pool:
        runs = {key: pool.submit(run, exe, key, 0 if key == "none" else count, os.path.join(folder, "cg." + key))
                for key in KEYS}
        totals = {key: job.result() for key, job in runs.items()}
    print(f"start {totals['none']:,}  per Down {(totals['down'] - totals['none']) // count:,}  "
          f"per PgDn {(totals['pgdn'] - totals['none']) // count:,}  (callgrind files in {folder})")


if __name__ == "__main__":
    main()
