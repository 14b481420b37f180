#!/usr/bin/env python3
"""The guide's "Keys at a glance" table names every key the guide's text
gives a meaning to (the keys in bold that open a list item or a table row).

Usage: guide_keys_test.py ROOT
"""

import os
import re
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
GLANCE = "## Keys at a glance"
# A key's name: a letter or sign, a named key (PgDn, F10), or one with
# Ctrl-, Alt- or Shift- before it.
KEY = re.compile(r"^((Ctrl|Alt|Shift)-)?([A-Z][A-Za-z0-9]*|F[0-9]+|[-+])$")


def glance_keys(guide):
    """The keys in the first column of the table under GLANCE."""
    table = guide[guide.index(GLANCE):]
    keys = set()
    for line in table.splitlines():
        if line.startswith("|") and not line.startswith("|-"):
            keys.update(part.strip() for part in re.split(r"[,/]", line.split("|")[1]))
    return keys


def keys_the_text_explains(text):
    """The keys in bold before the colon of a list item, or in a table's
    first column."""
    keys = set()
    for line in text.splitlines():
        head = None
        item = re.match(r"^- (.*?\*\*):", line)
        if item:
            head = item.group(1)
        elif line.startswith("|") and "**" in line.split("|")[1]:
            head = line.split("|")[1]
        if head:
            keys.update(k for k in re.findall(r"\*\*([^*]+)\*\*", head) if KEY.match(k))
    return keys


class GuideKeys(unittest.TestCase):
    def test_keys_at_a_glance_names_every_key_the_guide_explains(self):
        with open(os.path.join(ROOT, "docs", "guide.md"), encoding="utf-8") as text:
            guide = text.read()
        explained = keys_the_text_explains(guide[:guide.index(GLANCE)])
        self.assertIn("Ctrl-S", explained, "the guide's keys are found")
        self.assertEqual(sorted(explained - glance_keys(guide)), [], "explained but not in " + GLANCE)


if __name__ == "__main__":
    unittest.main()
