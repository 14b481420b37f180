#!/usr/bin/env python3
"""Writes the largest packed manuscript that fits both text volumes, and the
same text as a plain file for less.

  make_largest_manuscript.py SELFDOC OUT_DIR

SELFDOC is the `selfdoc` program; it binds the document and says whether it
fits. OUT_DIR receives largest.txt (the manuscript), largest-plain.txt (the
text as the reader sees it) and largest (the bound document), and the same
three of the largest unpacked document: largest-unpacked.txt,
largest-unpacked-plain.txt and largest-unpacked.

The lines are prose of 60 to 79 characters from a fixed word list, made by a
fixed pseudo-random sequence so that every run gives the same document; one
line in five has a word in the first emphasis colour. The line count is the
largest that `selfdoc build` accepts, found by bisection.
"""

import os
import subprocess
import sys

WORDS = (
    "the of and to in a is that for it as was with be by on not he this are or his "
    "from at which but have an they you were her she there been one all we their "
    "has would when if so no will more out up into do any your what some can time "
    "could them than other only then its may these now two over such our man me "
    "even most made after also did many before must through back years where much "
    "way well down should because each just those people how too little state good "
    "very make world still own see men work long get here between both life being "
    "under never day same another know while last might us great old year off come "
    "since against go came right used take three himself few house use during "
    "without again place around however home small found thought went say part "
    "once general high upon school every don does got united left number course "
    "war until always away something fact though water less public put think "
    "almost hand enough far took head yet government system better set told "
    "nothing night end why called didn eyes find going look asked later knew point "
    "next program city business give group toward young days let room president "
    "side social given present several order national possible rather second face "
    "per among form important often things looked early white case john become "
    "large big need four within felt along children saw best church ever least "
    "power development light"
).split()


class Lcg:
    def __init__(self, seed=12345):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state >> 8


def prose_lines(count):
    """(manuscript line, plain line) pairs."""
    rng = Lcg()
    pairs = []
    for _ in range(count):
        target = 60 + rng.next() % 20
        words = []
        length = 0
        while True:
            word = WORDS[rng.next() % len(WORDS)]
            extra = len(word) + (1 if words else 0)
            if length + extra > target:
                break
            words.append(word)
            length += extra
        plain = " ".join(words)
        if rng.next() % 5 == 0 and len(words) > 2:
            k = rng.next() % len(words)
            marked = list(words)
            marked[k] = "{1}" + marked[k] + "{/1}"
            manuscript = " ".join(marked)
        else:
            manuscript = plain
        pairs.append((manuscript, plain))
    return pairs


def write_manuscript(path, pairs, packed):
    with open(path, "w", encoding="utf-8") as out:
        out.write("@title The largest document\n")
        if packed:
            out.write("@packed yes\n")
        out.write("@body\n")
        for manuscript, _ in pairs:
            out.write(manuscript + "\n")


def fits(selfdoc, out_dir, name, packed, count):
    manuscript = os.path.join(out_dir, name + ".txt")
    write_manuscript(manuscript, prose_lines(count), packed)
    result = subprocess.run(
        [selfdoc, "build", manuscript, "-o", os.path.join(out_dir, name)],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    return result.returncode == 0


def largest(selfdoc, out_dir, name, packed):
    low, high = 1, 16800  # low fits; high is the line limit
    if not fits(selfdoc, out_dir, name, packed, low):
        sys.exit("selfdoc build refuses even one line")
    while low < high:
        middle = (low + high + 1) // 2
        if fits(selfdoc, out_dir, name, packed, middle):
            low = middle
        else:
            high = middle - 1
    if not fits(selfdoc, out_dir, name, packed, low):
        sys.exit("the largest count no longer builds")
    pairs = prose_lines(low)
    with open(os.path.join(out_dir, name + "-plain.txt"), "w", encoding="utf-8") as out:
        for _, plain in pairs:
            out.write(plain + "\n")
    size = sum(len(plain) + 1 for _, plain in pairs)
    print(f"{name}: {low} lines, {size} bytes of text")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    selfdoc, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    largest(selfdoc, out_dir, "largest", True)
    largest(selfdoc, out_dir, "largest-unpacked", False)


if __name__ == "__main__":
    main()
