#!/usr/bin/env python3
"""The layer check on small trees: each case writes a few files with one
include and says whether the check lets it through or names it."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-layers")

ORDER = ["--levels", "platform", "document", "screen", "viewer", "search,menus", "frame",
         "--host", "platform/host", "--host", "platform/windows", "--program", "frame/main", "--tool", "tools/selfdoc:document",
         "--document", "document"]

# Headers every case's tree holds, so that includes of them resolve.
HEADERS = ["src/platform/grid.h", "src/platform/host/terminal.h", "src/platform/windows/console.h", "src/document/image.h",
           "src/screen/video.h", "src/viewer/viewer.h", "src/search/find.h", "src/menus/menu.h",
           "src/frame/run.h"]

# (the file, its include line, the fault the check reports or None)
CASES = [
    ("src/viewer/draw.cpp", '#include "screen/video.h"', None),
    ("src/viewer/draw.cpp", '#include "viewer/viewer.h"', None),
    ("src/screen/video.cpp", '#include "viewer/viewer.h"', "screen/ may not see viewer/"),
    ("src/platform/grid.cpp", '#include "document/image.h"', "platform/ may not see document/"),
    ("src/search/find.cpp", '#include "menus/menu.h"', "search/ may not see menus/"),
    ("src/frame/run.cpp", '#include "menus/menu.h"', None),
    ("src/screen/video.cpp", '#include "../viewer/viewer.h"', "screen/ may not see viewer/"),
    ("src/screen/video.cpp", '#  include <viewer/viewer.h>', "screen/ may not see viewer/"),
    ("src/platform/grid.cpp", '#include "host/terminal.h"', "platform/ may not see platform/host/"),
    ("src/frame/run.cpp", '#include "platform/host/terminal.h"', "frame/ may not see platform/host/"),
    ("src/frame/main/main.cpp", '#include "platform/host/terminal.h"', None),
    ("src/platform/host/terminal.cpp", '#include "platform/grid.h"', None),
    ("src/platform/host/terminal.cpp", '#include "document/image.h"', "platform/host/ may not see document/"),
    ("src/platform/host/terminal.cpp", "#include <curses.h>", None),
    ("src/platform/grid.cpp", "#include <curses.h>", "ncurses is for platform/host/ only"),
    ("src/viewer/draw.cpp", "#include <ncursesw/curses.h>", "ncurses is for platform/host/ only"),
    ("tests/viewer/draw_test.cpp", "#include <term.h>", "ncurses is for platform/host/ only"),
    ("tests/viewer/draw_test.cpp", '#include "platform/host/terminal.h"', None),
    ("tools/selfdoc/writer.cpp", '#include "document/image.h"', None),
    ("tools/selfdoc/writer.cpp", '#include "screen/video.h"', "tools/selfdoc/ sees only the layers up to document/"),
    ("src/misc/odd.cpp", '#include "platform/grid.h"', "its folder is not in the order of the layers"),
    ("src/screen/video.cpp", '// #include "viewer/viewer.h"', None),
    ("src/screen/video.cpp", "#include <vector>", None),
    ("src/frame/run.cpp", '#include "platform/windows/console.h"', "frame/ may not see platform/windows/"),
    ("src/frame/main/main.cpp", '#include "platform/windows/console.h"', None),
    ("src/platform/windows/keys.cpp", '#include "platform/grid.h"', None),
    ("src/platform/windows/keys.cpp", '#include "platform/host/terminal.h"',
     "platform/windows/ may not see platform/host/"),
    ("src/platform/host/terminal.cpp", '#include "platform/windows/console.h"',
     "platform/host/ may not see platform/windows/"),
    ("src/platform/windows/keys.cpp", "#include <curses.h>", "ncurses is for platform/host/ only"),
    ("tools/selfdoc/writer.cpp", '#include "platform/windows/console.h"',
     "tools/selfdoc/ sees only the layers up to document/"),
    # The system's calls and the environment belong to the host backends.
    ("src/document/image.cpp", "#include <unistd.h>", "the system's calls are the host backends', not document/'s"),
    ("src/search/find.cpp", "#  include <fcntl.h>", "the system's calls are the host backends', not search/'s"),
    ("src/frame/run.cpp", "#include <unistd.h>", "not frame/'s"),
    ("src/viewer/draw.cpp", 'const char* home = std::getenv("HOME");', "getenv: viewer/ reads the environment"),
    ("src/menus/menu.cpp", 'if (getenv ("TERM")) {}', "getenv: menus/ reads the environment"),
    ("src/screen/video.cpp", 'auto v = secure_getenv("X");', "getenv: screen/ reads the environment"),
    ("src/platform/grid.cpp", "#include <unistd.h>", None),
    ("src/platform/grid.cpp", 'const char* v = std::getenv("TERM");', None),
    ("src/platform/host/terminal.cpp", "#include <fcntl.h>", None),
    ("src/platform/host/terminal.cpp", 'const char* v = getenv("TERM");', None),
    ("src/frame/main/main.cpp", "#include <unistd.h>", None),
    ("src/frame/main/main.cpp", 'const char* path = std::getenv("PATH");', None),
    ("src/screen/video.cpp", "// no std::getenv(...) here: the host's Environment", None),
    ("src/screen/video.cpp", "int v = environment.getenvCount(1);", None),
    ("src/screen/video.cpp", "#include <sys/unistd.h>", None),
    ("tools/selfdoc/writer.cpp", "#include <unistd.h>", None),
    ("tests/viewer/draw_test.cpp", 'const char* v = std::getenv("HOME");', None),
    # Above the document layer nothing names one payload version's own fields.
    ("src/viewer/draw.cpp", "int v = image.formatVersion();", "formatVersion: viewer/ reads every payload version"),
    ("src/search/find.cpp", "const auto* bytes = image.volume (2);", "volume: search/ reads every payload version"),
    ("src/menus/menu.cpp", "auto at = image.lineIndex(n);", "lineIndex: menus/ reads every payload version"),
    ("src/frame/run.cpp", "if (n <= image.volumeSplit()) {}", "volumeSplit: frame/ reads every payload version"),
    ("src/viewer/draw.cpp", "s.lineCount = image.lineCountWord();", "lineCountWord: viewer/"),
    ("src/viewer/draw.cpp", "int v = decoder.VolumeOf(n);", "VolumeOf: viewer/"),
    ("src/menus/menu.cpp", "using Entry = Text<layout::kMenuEntryMax>;", "layout: menus/ reads every payload version"),
    ("src/frame/main/main.cpp", "int v = document.formatVersion();", "formatVersion: frame/main/"),
    ("src/document/image.cpp", "int v = formatVersion();", None),
    ("src/document/image.cpp", "auto w = Word(layout::kLineCountWord);", None),
    ("tools/selfdoc/writer.cpp", "int v = document.formatVersion();", None),
    ("tests/viewer/draw_test.cpp", "EXPECT_EQ(image.volumeSplit(), 1);", None),
    ("src/platform/grid.cpp", "int v = mixer.volume(3);", None),
    ("src/viewer/draw.cpp", "// not formatVersion() here: one interface", None),
    ("src/viewer/draw.cpp", "int v = image.lineCount();", None),
    ("src/viewer/draw.cpp", "int v = image.formatVersionName;", None),
    ("src/viewer/draw.cpp", "int v = StoredVolume(2);", None),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        return subprocess.run([sys.executable, CHECK, root] + ORDER, capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for path, include, fault in CASES:
            with self.subTest(path=path, include=include):
                files = {header: "#pragma once\n" for header in HEADERS}
                files[path] = "// a file of the tree\n" + include + "\n"
                result = run_check(files)
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(fault, result.stdout)
                    self.assertTrue(result.stdout.startswith(path + ":"), result.stdout)

    def test_every_fault_is_named(self):
        files = {header: "#pragma once\n" for header in HEADERS}
        files["src/screen/video.cpp"] = '#include "viewer/viewer.h"\n#include "frame/run.h"\n'
        result = run_check(files)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [
            'src/screen/video.cpp:1: #include "viewer/viewer.h": screen/ may not see viewer/',
            'src/screen/video.cpp:2: #include "frame/run.h": screen/ may not see frame/',
        ])


if __name__ == "__main__":
    unittest.main()
