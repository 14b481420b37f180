#!/usr/bin/env python3
"""Writes a Markdown manual of 5,000 lines (or LINES) to standard output:
sections under level-2 headings, each of four parts under level-3 headings
with paragraphs wrapped at 72 columns, a bullet list and a fenced code block,
and a table. The words and their order are fixed, so every run writes the same file.

Usage: make_markdown_manual.py [LINES] > manual.md
"""

import sys

WORDS = ("the of and to in a is that for it as was with be by on not he this are or his from at which but "
         "have an they you were her she there been one all we their has would when if so no will more out up "
         "into do any your what some can time could them than other only then its may these now two over such "
         "our man me even most made after also did many before must through back years where much way well "
         "down should because each just those people how too little state good very make world still own see "
         "men work long get here between both life being under never day same another know while last might "
         "us great old year off come since against go came right used take three himself few house use during "
         "without again place around however home small found thought went say part once general high upon "
         "school every does got left number course war until always away something fact though water less "
         "public put think almost hand enough far took head yet government system better set told nothing "
         "night end why called eyes find going look asked later knew point next program city business give "
         "group toward young days let room president side social given present several order national "
         "possible rather second face per among form important often things looked early white case become "
         "large big need four within felt along children saw best church ever least power development light").split()


class Words:
    def __init__(self):
        self.state = 12345

    def next(self):
        self.state = (self.state * 1103515245 + 12345) % (1 << 31)
        return WORDS[(self.state >> 8) % len(WORDS)]

    def line(self, width):
        words = []
        while len(" ".join(words)) < width - 10:
            word = self.next()
            if self.state % 11 == 0:
                word = "*" + word + "*"
            elif self.state % 13 == 0:
                word = "`" + word + "`"
            words.append(word)
        return " ".join(words)


def main():
    total = int(sys.argv[1]) if len(sys.argv) > 1 else 5000
    words = Words()
    lines = ["---", "title: A manual of 5,000 lines", "left-margin: 2", "---", ""]
    section = 0
    while len(lines) < total:
        section += 1
        lines += [f"## Part {section}: {words.next()} and {words.next()}", ""]
        for part in range(4):
            if len(lines) >= total:
                break
            lines += [f"### {words.next().capitalize()} {words.next()}", ""]
            for _ in range(2):
                lines += [words.line(72) for _ in range(3)] + [""]
            lines += [f"- {words.line(40)}" for _ in range(4)] + [""]
            lines += ["```sh"] + [f"selfdoc {words.next()} --{words.next()} file{k}.md" for k in range(3)] + ["```", ""]
        lines += ["| Option | Meaning |", "|:-------|:--------|"]
        lines += [f"| --{words.next()} | {words.line(40)} |" for _ in range(4)] + [""]
    sys.stdout.write("\n".join(lines[:total]) + "\n")


if __name__ == "__main__":
    main()
