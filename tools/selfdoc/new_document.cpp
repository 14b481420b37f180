/*
 * Builds the starter text for a new document from one of two built-in templates, one in the plain
 * manuscript format and one in Markdown. A caller first turns a file name into a title with
 * TitleOfName, then hands that title to NewManuscript or NewMarkdown, which copy their template
 * and put the title wherever the placeholder word stands. The title goes in exactly as given, with
 * no escaping, so the narrow character set that TitleOfName keeps is what lets it stand inside
 * quoted strings and settings. Nothing here touches the file system or keeps state between calls.
 */
#include "selfdoc/new_document.h"

#include <string_view>

#include "document/image_layout.h"

namespace selfdoc::authoring {

namespace {

// The text with every "TITLE" in it replaced by title.
std::string WithTitle(std::string_view text, const std::string& title) {
  // The match is case-sensitive and applies anywhere in a template, comments included, so the
  // upper-case word may stand there only where the title belongs.
  constexpr std::string_view kPlaceholder = "TITLE";
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(kPlaceholder, at);
    // After the last placeholder next is npos, and next - at is then at least as long as what is
    // left, so substr gives the rest of the text and the return below ends the loop.
    out.append(text.substr(at, next - at));
    if (next == std::string_view::npos) return out;
    out += title;
    // The search goes on in the template and not in out, so a title that itself contains the
    // placeholder is not expanded again and the loop ends.
    at = next + kPlaceholder.size();
  }
}

// The raw string ends at the first closing parenthesis followed by a double quote, so the template
// must not contain that pair. The title also lands inside the quoted run of the picture line,
// where a double quote in it would end the run early.
constexpr std::string_view kManuscript = R"(@# A new selfdoc manuscript. A line that begins with "@#" is a comment: it
@# says what the lines after it do and is no part of the document.
@# Bind it to the viewer:   selfdoc build FILE -o OUTPUT     then run ./OUTPUT
@# Check it as you write:   selfdoc check FILE
@# Every setting and line is described in manuscript-format.md.
@#
@# The header: settings, one a line, before the first text line.
@title TITLE
@# The colours: scheme 0 is grey on black; 1 takes @own-colours (text,
@# the three emphasis colours, status row) as PC attribute bytes.
@colour-scheme 1
@own-colours 0x1F 0x1E 0x1A 0x1C 0x70
@# Blank columns at the left of every line.
@left-margin 2
@# What the reader may do with the text: none, print, file, or marked N
@# (print or write at most N marked lines).
@output file
@# The entry menu's banner, a line each; and the information screen (I).
@banner ░▒▓ TITLE ▓▒░
@info Made with selfdoc. Press any key to go back to the text.
@# The character that breaks a printed page and is hidden on the screen.
@page-break ¬
@# Store the text packed, so that more of it fits.
@packed yes
@body
@# The body: the document's lines. Each @section starts a section; its
@# argument is the section's entry in the menu.
@section Welcome
This is {1}the first{/1}, {2}the second{/2} and {3}the third{/3} emphasis colour.
Boxes and shades are characters of the old PC: ╔═╗ ░▒▓ é ½ ☺.
	A tab moves to the next eighth column; {{ writes a brace, {#236} byte 236.
-C-A line that begins with -C- is shown on the screen and never printed.
Printed, a new page begins here¬on the screen the mark is hidden.
@@ doubled at the start writes a line that begins with one.
@section A picture
@# A picture line: runs of ATTRIBUTE:CHARACTERxCOUNT, or ATTRIBUTE:"text"
@# for a run of each character once; @picture-chars takes the text colour.
@picture 1E:▐x1 1F:" TITLE " 1E:▌x1 04:░x3 04:▒x3 04:▓x3
@picture-chars ░x10 ▒x10 ▓x10 █x10
@section Running a program
@# [X:COMMAND]TEXT: the reader presses X on this line to run COMMAND (no
@# shell; the viewer looks the program up in the PATH); [X-P:...] comes
@# back without a pause.
[X:ls -l]Press X on this line to list the files; a key brings the text back.
@section
A bare @section line starts a section with no menu entry; those come last.
@# A long document can keep each chapter in a file of its own, beside this
@# one, and take it in with a line such as:   @include chapter.txt
)";

// Here the title stands within double quotes in the settings block as well as in a heading and a
// picture line, so one spelling of it has to suit all three.
constexpr std::string_view kMarkdown = R"(---
# A new selfdoc document in Markdown. The settings stand in this block.
# Bind it to the viewer:   selfdoc build FILE -o OUTPUT    then run ./OUTPUT
# Check it as you write:   selfdoc check FILE
# Every setting is described in manuscript-format.md.
title: "TITLE"
left-margin: 2
# What the reader may do with the text: none, print, file, or marked N.
output: file
banner: "░▒▓ TITLE ▓▒░"
info: "Made with selfdoc. Press any key to go back to the text."
---

<!-- The one heading of the highest level is the document's title; each
heading of the level under it starts a section and is its menu entry.
Characters the old PC lacks are spelt in its own, with a warning. -->

# TITLE

Text before the first section belongs to none.

## Welcome

This is **the first**, *the second* and `the third` emphasis colour. Text
is wrapped to the width of the screen.

- A list item
- [x] A task that is done

| Key | What it does |
|-----|--------------|
| F1  | the viewer's help |
| Esc | the entry menu |

## A picture

```selfdoc-picture
@picture 1E:▐x1 1F:" TITLE " 1E:▌x1 04:░x3 04:▒x3 04:▓x3
@picture-chars ░x10 ▒x10 ▓x10 █x10
```

## Running a program

A paragraph that is a link to `run:COMMAND` lets the reader press X on it
to run the command:

[List the files](run:ls -l)
)";

}  // namespace

std::string TitleOfName(const std::string& name) {
  std::string_view base = name;
  if (const std::size_t slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
  // The directory is already gone, so a dot in it is not taken for an extension: "v1.2/notes"
  // gives "notes". Only the last extension goes ("my.notes.txt" gives "my.notes"), and a leading
  // dot starts no extension, so ".profile" stays whole.
  if (const std::size_t dot = base.rfind('.'); dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  std::string title;
  for (const char c : base) {
    // Explicit ranges do not depend on the locale, and they refuse every byte of a multi-byte
    // UTF-8 character, so no part of one is left behind.
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '-' || c == '_' || c == '.';
    // The limit counts kept characters only, and is applied before the blanks at the ends are
    // trimmed, so leading blanks use up some of it.
    if (kept && title.size() < layout::kTitleMax) title.push_back(c);
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  while (!title.empty() && title.front() == ' ') title.erase(title.begin());
  return title.empty() ? "A new document" : title;
}

std::string NewManuscript(const std::string& title) { return WithTitle(kManuscript, title); }

std::string NewMarkdown(const std::string& title) { return WithTitle(kMarkdown, title); }

}  // namespace selfdoc::authoring
