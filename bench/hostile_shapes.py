#!/usr/bin/env python3
"""The worst shapes of Markdown and manuscript input, each filled to the 8 MiB
input limit, through `selfdoc check`: the seconds and the peak memory of each,
against the goal of 2 s and 256 MB. Usage: hostile_shapes.py [SELFDOC]."""

import os
import subprocess
import sys
import tempfile
import time

LIMIT = 8 * 1024 * 1024 - 64  # room for the fences and a line of text
GOAL_SECONDS = 2.0
GOAL_MB = 256


def filled(piece, tail="a\n", head=""):
    return head + piece * ((LIMIT - len(head) - len(tail)) // len(piece)) + tail


def front(yaml):
    return "---\nk: " + yaml + "\n---\ntext\n"


# Each shape is made when it is run, so that the children forked to run the
# tool do not count the texts of the others in their memory.
SHAPES = [
    ("quotes", "md", lambda: filled(">")),
    ("lists", "md", lambda: filled("- ")),
    ("emphasis", "md", lambda: filled("*a ", " c*" * 100000 + "\n")),
    ("lists behind tabs", "md", lambda: filled("-\t")),
    ("list items", "md", lambda: filled("- a\n", "")),
    ("paragraphs", "md", lambda: filled("a\n\n", "")),
    ("backslash escapes", "md", lambda: filled("\\*")),
    ("table rows of 60,000 cells", "md", lambda: filled("|" * 60000 + "\n", "", "|a|\n|-|\n")),
    ("a paragraph of table delimiter rows", "md", lambda: filled("|" * 20 + "\n|-|\n", "")),
    ("nested <div>", "md", lambda: filled("<div>")),
    ("nested <table><tr><td>", "md", lambda: filled("<table><tr><td>")),
    ("nested <ul><li>", "md", lambda: filled("<ul><li>")),
    ("<div> under the HTML limit, then pairs", "md", lambda: filled("<div></div>", "\n", "<div>" * 100)),
    ("one <p> of attributes", "md", lambda: filled(" a", ">x</p>\n", "<p")),
    ("front matter: nested flow maps", "md", lambda: front(filled("{a: ", ""))),
    ("front matter: nested sequences", "md", lambda: front(filled("[", ""))),
    ("front matter: anchors", "md", lambda: "---\nk:\n" + filled("  - &a x\n".replace("&a", "&a%d"), "").replace("%d", "1") + "---\ntext\n"),
    ("front matter: distinct anchors", "md", lambda: "---\nk:\n" + "".join("  - &a%d x\n" % k for k in range(LIMIT // 16)) + "---\ntext\n"),
    ("manuscript: one long line", "txt", lambda: "@body\n" + filled("x", "\n")),
    ("manuscript: markup", "txt", lambda: "@body\n" + filled("{1}a{/1}", "\n")),
    ("manuscript: short lines", "txt", lambda: "@body\n" + filled("a\n", "")),
]


def run(selfdoc, path, form):
    start = time.monotonic()
    proc = subprocess.Popen([selfdoc, "check", "--markdown" if form == "md" else "--manuscript", path],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.monotonic() - start
    message = proc.stderr.read().decode("utf-8", "replace").splitlines()
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    return seconds, usage.ru_maxrss / 1024, code, (message[0] if message else "ok")[:70]


def main():
    selfdoc = sys.argv[1] if len(sys.argv) > 1 else "build/test-gcc/selfdoc"
    worst = True
    print("%-40s %7s %7s %5s  %s" % ("shape", "seconds", "MB", "exit", "first message"))
    with tempfile.TemporaryDirectory() as scratch:
        for name, form, make in SHAPES:
            path = os.path.join(scratch, "shape." + form)
            with open(path, "w", encoding="utf-8") as out:
                out.write(make())
            seconds, mb, code, message = run(selfdoc, path, form)
            within = seconds <= GOAL_SECONDS and mb <= GOAL_MB and code in (0, 1)
            worst = worst and within
            print("%-40s %7.2f %7.0f %5d  %s%s" % (name, seconds, mb, code, message, "" if within else "  <- past the goal"))
    return 0 if worst else 1


if __name__ == "__main__":
    sys.exit(main())
