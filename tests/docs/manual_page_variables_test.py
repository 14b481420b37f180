#!/usr/bin/env python3
"""The manual page names every variable of the environment that the guide
tells readers of and that the Linux viewer reads, in its ENVIRONMENT section.

Usage: manual_page_variables_test.py ROOT
"""

import os
import re
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")

# The guide names variables in capitals; these are the families it uses.
GUIDE_VARIABLE = re.compile(r"\b(SELFDOC_[A-Z_]+|XDG_[A-Z_]+|NO_COLOR|COLORTERM|TMPDIR|TERM)\b")
# A variable read by name in the viewer's sources.
READ_VARIABLE = re.compile(r"\b(?:getenv|Variable|EnvironmentIs)\(\"([A-Z][A-Z0-9_]*)\"")
# The Windows viewer's own, which the Linux manual page does not describe.
WINDOWS_SOURCES = (os.path.join("src", "platform", "windows"), os.path.join("src", "frame", "main", "windows_"))
WINDOWS_VARIABLES = {"PATHEXT", "ComSpec", "LOCALAPPDATA"}


def read(*parts):
    with open(os.path.join(ROOT, *parts), encoding="utf-8") as text:
        return text.read()


def environment_section(page):
    """The text of the manual page's ENVIRONMENT section."""
    match = re.search(r"^# ENVIRONMENT\n(.*?)^# ", page, re.M | re.S)
    return match.group(1) if match else ""


def variables_read_by_the_viewer():
    names = set()
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in files:
            path = os.path.join(folder, name)
            if not name.endswith((".cpp", ".h")) or any(part in path for part in WINDOWS_SOURCES):
                continue
            with open(path, encoding="utf-8") as source:
                names.update(READ_VARIABLE.findall(source.read()))
    return names - WINDOWS_VARIABLES


class ManualPageVariables(unittest.TestCase):
    def setUp(self):
        self.section = environment_section(read("docs", "selfdoc.1.scd"))
        self.assertTrue(self.section, "the manual page has an ENVIRONMENT section")

    def assert_listed(self, names, where):
        missing = sorted(name for name in names if f"*{name}*" not in self.section)
        self.assertEqual(missing, [], f"named {where} but not in the manual page's ENVIRONMENT")

    def test_every_variable_the_guide_names(self):
        names = set(GUIDE_VARIABLE.findall(read("docs", "guide.md")))
        self.assertIn("SELFDOC_PRINTER", names, "the guide's variables are found")
        self.assert_listed(names, "in the guide")

    def test_every_variable_the_viewer_reads(self):
        names = variables_read_by_the_viewer()
        self.assertIn("SELFDOC_MOUSE", names, "the viewer's variables are found")
        self.assert_listed(names, "in the viewer's sources")


if __name__ == "__main__":
    unittest.main()
