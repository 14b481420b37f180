/*
 * Writes a loaded document back out as manuscript text: header directives first, then the body
 * line by line with a section directive before each line where a section starts, then the menu
 * picture if there is one. Each stored line is first tried as text, then as a picture line, both
 * read through LineDecoder's elements. Text passes through ManuscriptText, which escapes what the
 * manuscript syntax would otherwise take as markup. The first line that cannot be written ends the
 * work with an error and no manuscript.
 */
#include "selfdoc/decompiler.h"

#include <cstdio>

#include "document/line_decoder.h"
#include "selfdoc/cp437.h"
#include "selfdoc/directives.h"
#include "selfdoc/manuscript.h"
#include "selfdoc/markup.h"

namespace selfdoc::authoring {

namespace {

std::string Hex(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

// The space is written even when the argument is empty.
void Directive(std::string& out, std::string_view name, std::string_view argument) {
  out += '@';
  out += name;
  out += ' ';
  out += argument;
  out += '\n';
}

// Most settings are written only where they differ from a default-made Settings, so a document
// with default values gets a short header.
void Header(std::string& out, const Document& d) {
  const Settings defaults;
  if (!d.title().empty()) Directive(out, directive::kTitle, ManuscriptText(d.title()));
  if (d.colourScheme() != defaults.colourScheme) {
    Directive(out, directive::kColourScheme, std::to_string(d.colourScheme()));
  }
  // The five values share one directive and are told apart by position, so a change in one of them
  // writes them all.
  if (d.ownTextAttr() != defaults.ownTextAttr || d.ownEmphasisAttr1() != defaults.ownEmphasisAttr1 ||
      d.ownEmphasisAttr2() != defaults.ownEmphasisAttr2 || d.ownEmphasisAttr3() != defaults.ownEmphasisAttr3 ||
      d.ownStatusAttr() != defaults.ownStatusAttr) {
    Directive(out, directive::kOwnColours,
              Hex(d.ownTextAttr()) + " " + Hex(d.ownEmphasisAttr1()) + " " + Hex(d.ownEmphasisAttr2()) + " " +
                  Hex(d.ownEmphasisAttr3()) + " " + Hex(d.ownStatusAttr()));
  }
  if (d.leftMargin() != defaults.leftMargin) Directive(out, directive::kLeftMargin, std::to_string(d.leftMargin()));
  switch (d.outputPermission()) {
    case 1: Directive(out, directive::kOutput, "print"); break;
    case 2: Directive(out, directive::kOutput, "file"); break;
    case 3: Directive(out, directive::kOutput, "marked " + std::to_string(d.maxMarkedLines())); break;
    default: break;  // 0, and values above 3, which act as 0
  }
  if (d.menuStyle() != defaults.menuStyle) Directive(out, directive::kMenuStyle, std::to_string(d.menuStyle()));
  if (d.customMenuAttr() != defaults.customMenuAttr || d.customMenuHighlightAttr() != defaults.customMenuHighlightAttr) {
    Directive(out, directive::kMenuColours, Hex(d.customMenuAttr()) + " " + Hex(d.customMenuHighlightAttr()));
  }
  for (int i = 1; i <= d.titleLineCount(); ++i) Directive(out, directive::kBanner, ManuscriptText(d.titleLine(i)));
  for (int i = 1; i <= d.infoLineCount(); ++i) Directive(out, directive::kInfo, ManuscriptText(d.infoLine(i)));
  if (d.hiddenChar() != defaults.hiddenChar) {
    Directive(out, directive::kPageBreak, ManuscriptText(std::string(1, static_cast<char>(d.hiddenChar()))));
  }
  if (d.packed() != 0) Directive(out, directive::kPacked, "yes");
}

}  // namespace

// Works byte by byte: a tab stays a tab, the markup opener is doubled so that it does not begin a
// markup, a byte with a markup name becomes that name in braces, and the rest become UTF-8.
std::string ManuscriptText(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == line_format::kTab) {
      out += '\t';
    } else if (c == kMarkupOpen) {
      out += "{{";
    } else if (const auto markup = MarkupFor(b)) {
      out += '{';
      out += *markup;
      out += '}';
    } else {
      AppendUtf8(out, Cp437ToUnicode(b));
    }
  }
  return out;
}

// Returns nullopt for a picture line, which is how WriteLine tells the two kinds apart; an empty
// text line gives an empty string instead.
std::optional<std::string> StoredLineText(const Document& document, int n) {
  const LineDecoder decoder(document);
  LineElements elements = decoder.TextElements(n);
  if (elements.shape().pictureLine()) return std::nullopt;
  std::string text;
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
    switch (e.kind) {
      // Dictionary entries are expanded here, so the result is the unpacked text even when the
      // document is packed.
      case ElementKind::kDictionaryEntry: text += e.text; break;
      case ElementKind::kTab:
      case ElementKind::kControl:
      case ElementKind::kPlain: text += static_cast<char>(e.byte); break;
      default: break;  // the literal marker
    }
  }
  return text;
}

// A nullopt result has two meanings: with error untouched, line n is no picture line; with error
// set, it is one that cannot be written.
std::optional<PictureLine> StoredPictureLine(const Document& document, int n, std::string& error) {
  const LineDecoder decoder(document);
  LineElements elements = decoder.TextElements(n);
  if (!elements.shape().pictureLine()) return std::nullopt;
  PictureLine line;
  line.withAttributes = elements.shape().pictureAttrLine;
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
    if (e.kind != ElementKind::kPictureRun) continue;  // the marker
    if (!e.run.complete) {
      // The viewer shows nothing of a run the carriage return cuts short.
      error = "line " + std::to_string(n) + " is a picture line whose last run is cut short by the line's end";
      return std::nullopt;
    }
    // Without attributes in the line, each run gets 0 in place of whatever the decoder holds.
    line.runs.push_back({line.withAttributes ? e.run.attr : std::uint8_t{0}, e.run.character, e.run.count});
  }
  return line;
}

namespace {

// Line n as a manuscript line; false (with error) when it cannot be written.
bool WriteLine(std::string& out, const Document& document, int n, std::string& error) {
  if (const auto text = StoredLineText(document, n)) {
    // A leading @ would read as a directive, so it is doubled: the stored line "@x" is written as
    // "@@x".
    if (!text->empty() && (*text)[0] == '@') out += '@';
    out += ManuscriptText(*text);
    out += '\n';
    return true;
  }
  const auto picture = StoredPictureLine(document, n, error);
  if (!picture) return false;
  out += picture->withAttributes ? "@picture" : "@picture-chars";
  if (!picture->runs.empty()) out += ' ' + PictureRunsText(*picture);
  out += '\n';
  return true;
}

}  // namespace

DecompileResult Decompile(const Document& document) {
  DecompileResult result;
  std::string out;
  Header(out, document);
  out += "@body\n";
  int section = 1;
  // Lines count from 1. The section cursor only moves forward, when its start equals n, so several
  // sections starting at one line give consecutive directives in their stored order.
  for (int n = 1; n <= document.lineCountWord(); ++n) {
    for (; section <= document.sectionCount() && document.sectionStart(section) == n; ++section) {
      // An empty menu entry still gives "@section " with a trailing space, while a section past
      // the last entry gives the bare word.
      if (section <= document.menuEntryCount()) {
        Directive(out, "section", ManuscriptText(document.menuEntry(section)));
      } else {
        out += "@section\n";
      }
    }
    if (!WriteLine(out, document, n, result.error)) return result;
  }
  // Entries numbered above the section count were not reached by the loop over lines, so they are
  // kept as "@#" lines.
  for (int i = document.sectionCount() + 1; i <= document.menuEntryCount(); ++i) {
    out += "@# menu entry " + std::to_string(i) + " leads to no section: " + ManuscriptText(document.menuEntry(i)) + "\n";
  }
  if (document.menuScreenFlag() != 0 || document.menuScreenLines() > 0) {
    out += "@menu-picture\n";
    // The menu picture's lines are stored directly after the body's, so numbering carries on from
    // lineCountWord.
    for (int n = document.lineCountWord() + 1; n <= document.storedLineCount(); ++n) {
      if (!WriteLine(out, document, n, result.error)) return result;
    }
  }
  // Set only once everything has been written; the early returns leave the partial text behind and
  // carry just the error.
  result.manuscript = std::move(out);
  return result;
}

}  // namespace selfdoc::authoring
