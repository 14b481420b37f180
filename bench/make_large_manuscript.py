#!/usr/bin/env python3
"""Writes large manuscripts for the large-document benchmarks: for each size
(in megabytes of plain text, 10 and 100 unless given), three files of the
same text in OUT_DIR:

  large-NNmb.txt        the manuscript (@section:N headings, text lines as written)
  large-NNmb-plain.txt  the text as the reader sees it, for less
  large-NNmb.md         the same text as Markdown, for selfdoc and pandoc -t plain

  make_large_manuscript.py OUT_DIR [MEGABYTES ...]

The text is prose in paragraphs of 2 to 12 lines of 40 to 79 characters
(sentences of common words and of made-up longer ones, commas, numbers), under
headings of three levels; about one line in 400 is long (200 to 4,000
characters, one in 40 of those up to 40,000), and one line in 12 has a word in
the first emphasis colour. The words come from a fixed pseudo-random sequence,
so every run writes the same files. The word "qzxjv" occurs nowhere: the
benchmarks search for it to read the whole text.

In the Markdown, the headings are #, ## and ###, the emphasis is *word*, and
each long line stands in a fenced code block of its own so that it is kept
as one line; every other line is a paragraph line as in the manuscript.
"""

import os
import sys

COMMON = (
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
    "once general high upon school every does got united left number course "
    "war until always away something fact though water less public put think "
    "almost hand enough far took head yet government system better set told "
    "nothing night end why called eyes find going look asked later knew point "
    "next program city business give group toward young days let room president "
    "side social given present several order national possible rather second face "
    "per among form important often things looked early white case become "
    "large big need four within felt along children saw best church ever least "
    "power development light"
).split()

ONSETS = ["b", "c", "d", "f", "g", "h", "k", "l", "m", "n", "p", "r", "s", "t", "v", "w", "br", "ch", "cl",
          "dr", "gr", "pl", "pr", "sh", "st", "str", "th", "tr"]
VOWELS = ["a", "e", "i", "o", "u", "ai", "ea", "ee", "io", "ou"]
CODAS = ["", "", "n", "r", "s", "t", "l", "nd", "nt", "st", "ng", "rk"]


class Lcg:
    """The same sequence on every run and every Python."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n


def made_up_words(rng, count):
    words = []
    for _ in range(count):
        word = "".join(ONSETS[rng.below(len(ONSETS))] + VOWELS[rng.below(len(VOWELS))] for _ in range(2 + rng.below(3)))
        words.append(word + CODAS[rng.below(len(CODAS))])
    return words


class Text:
    def __init__(self):
        self.rng = Lcg(2024)
        self.rare = made_up_words(self.rng, 4000)

    def word(self):
        rng = self.rng
        roll = rng.below(100)
        if roll < 80:
            return COMMON[rng.below(len(COMMON))]
        if roll < 97:
            return self.rare[rng.below(len(self.rare))]
        return str(rng.below(100000))

    def line(self, target):
        """(plain, emphasised word index or -1): words up to target characters."""
        words = []
        length = 0
        while True:
            word = self.word()
            if not words:
                word = word.capitalize() if not word.isdigit() else "Number " + word
            extra = len(word) + (1 if words else 0)
            if words and length + extra > target:
                break
            words.append(word)
            length += extra
            if self.rng.below(9) == 0 and length + 1 <= target:
                words[-1] += "," if self.rng.below(3) else "."
                length += 1
        emphasis = self.rng.below(len(words)) if self.rng.below(12) == 0 and len(words) > 2 else -1
        return words, emphasis

    def heading(self):
        words = [self.word() for _ in range(2 + self.rng.below(5))]
        words[0] = words[0].capitalize()
        return " ".join(words)


def render(words, emphasis, left, right):
    if emphasis < 0:
        return " ".join(words)
    marked = list(words)
    word = marked[emphasis].rstrip(",.")
    marked[emphasis] = left + word + right + marked[emphasis][len(word):]
    return " ".join(marked)


def write(out_dir, megabytes):
    name = os.path.join(out_dir, f"large-{megabytes}mb")
    limit = megabytes * 1000 * 1000
    text = Text()
    rng = text.rng
    size = 0
    sections = [0, 0, 0]
    deepest = 0
    with open(name + ".txt", "w", encoding="ascii") as manuscript, \
            open(name + "-plain.txt", "w", encoding="ascii") as plain, \
            open(name + ".md", "w", encoding="ascii") as markdown:
        manuscript.write(f"@title A large document of {megabytes} MB\n@body\n")
        markdown.write(f"---\ntitle: A large document of {megabytes} MB\n---\n\n")

        def line(manuscript_text, plain_text, markdown_text):
            nonlocal size
            manuscript.write(manuscript_text + "\n")
            plain.write(plain_text + "\n")
            markdown.write(markdown_text + "\n")
            size += len(plain_text) + 1

        while size < limit:
            # A level at most one below the one before.
            level = 0 if sections[0] == 0 else (rng.below(deepest + 2) if rng.below(4) else 0)
            level = min(level, 2)
            deepest = level
            sections[level] += 1
            for deeper in range(level + 1, 3):
                sections[deeper] = 0
            number = ".".join(str(n) for n in sections[: level + 1])
            heading = f"{number} {text.heading()}"
            manuscript.write(f"@section:{level + 1} {heading}\n")
            markdown.write("#" * (level + 1) + f" {heading}\n\n")
            # The heading as the reader sees it, then the section's paragraphs.
            line_text = heading
            manuscript.write(line_text + "\n")
            plain.write(line_text + "\n")
            size += len(line_text) + 1
            line("", "", "")
            for _ in range(3 + rng.below(40)):
                for _ in range(2 + rng.below(11)):
                    if rng.below(400) == 0:
                        longest = 40000 if rng.below(40) == 0 else 4000
                        words, _ = text.line(200 + rng.below(longest - 200))
                        long_line = " ".join(words)
                        manuscript.write("@wide\n")
                        line(long_line, long_line, "```\n" + long_line + "\n```")
                        continue
                    words, emphasis = text.line(40 + rng.below(40))
                    line(render(words, emphasis, "{1}", "{/1}"), render(words, -1, "", ""),
                         render(words, emphasis, "*", "*"))
                line("", "", "")
    print(f"{name}: {size} bytes of plain text")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out_dir = sys.argv[1]
    sizes = [int(arg) for arg in sys.argv[2:]] or [10, 100]
    os.makedirs(out_dir, exist_ok=True)
    for megabytes in sizes:
        write(out_dir, megabytes)


if __name__ == "__main__":
    main()
