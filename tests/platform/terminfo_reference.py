#!/usr/bin/env python3
"""Writes what ncurses itself reads of terminfo entries, for the test of the
program's own reader: each used capability's value as infocmp shows it, and
each parameterised one filled in by the terminfo library's tiparm.

Usage: terminfo_reference.py ROOT (--installed | TYPE...)

Output, one item a line: "E TYPE" opens an entry ("R TYPE" instead for one
that setupterm refuses, a generic or hard-copy terminal); then "S NAME HEX",
"N NAME VALUE", "F NAME" for its strings, numbers and flags, and
"P NAME A B HEX" for tiparm(NAME, A, B).
"""

import ctypes
import ctypes.util
import importlib.machinery
import os
import sys
import types

SYSTEM_FOLDERS = ("/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo")
SAMPLES = ((0, 0), (1, 0), (1, 1), (5, 10), (7, 3), (8, 0), (9, 1), (15, 0), (16, 0), (24, 79), (99, 199),
           (100, 5), (231, 0), (232, 0), (255, 255), (1000, 0), (16777215, 0))


def builtin_terminals(root):
    """The generator of the built-in table: its infocmp reading and decoding."""
    path = os.path.join(root, "scripts", "builtin-terminals")
    loader = importlib.machinery.SourceFileLoader("builtin_terminals", path)
    module = types.ModuleType("builtin_terminals")
    module.__file__ = path
    loader.exec_module(module)
    return module


def installed_types():
    types = set()
    for folder in SYSTEM_FOLDERS:
        if not os.path.isdir(folder):
            continue
        for letter in os.listdir(folder):
            sub = os.path.join(folder, letter)
            if os.path.isdir(sub):
                types.update(name for name in os.listdir(sub) if os.path.isfile(os.path.join(sub, name)))
    return sorted(types)


class Tinfo:
    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("tinfo") or "libtinfo.so.6")
        self.lib.setupterm.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
        self.lib.tigetstr.argtypes = [ctypes.c_char_p]
        self.lib.tigetstr.restype = ctypes.c_void_p
        self.lib.tiparm.restype = ctypes.c_char_p
        self.lib.use_env(0)
        self.fd = os.open("/dev/null", os.O_WRONLY)

    def open(self, type_name):
        error = ctypes.c_int(0)
        return self.lib.setupterm(type_name.encode(), self.fd, ctypes.byref(error)) == 0

    def fill(self, name, a, b):
        pointer = self.lib.tigetstr(name.encode())
        if pointer in (None, 0, ctypes.c_void_p(-1).value):
            return None
        capability = ctypes.string_at(pointer)
        result = self.lib.tiparm(capability, ctypes.c_int(a), ctypes.c_int(b))
        return result or b""


def main(argv):
    root = argv[0]
    generator = builtin_terminals(root)
    table = generator.capability_table(os.path.join(root, "src", "platform", "terminal_capability_list.h"))
    types = installed_types() if argv[1:] == ["--installed"] else argv[1:]
    tinfo = Tinfo()
    out = []
    for type_name in types:
        entry = generator.read_entry(type_name)
        if entry is None:
            continue
        flags, numbers, strings = entry
        if not tinfo.open(type_name):
            out.append("R %s" % type_name)
            continue
        out.append("E %s" % type_name)
        out.extend("F %s" % name for name in flags if ("Flag", name) in table)
        out.extend("N %s %d" % (name, value) for name, value in numbers if ("Number", name) in table)
        for name, value in strings:
            if ("String", name) not in table:
                continue
            out.append("S %s %s" % (name, value.hex()))
            # A string parameter (%s, %l) is one the program never passes.
            if b"%" in value and b"%s" not in value and b"%l" not in value:
                for a, b in SAMPLES:
                    filled = tinfo.fill(name, a, b)
                    if filled is not None:
                        out.append("P %s %d %d %s" % (name, a, b, filled.hex()))
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
