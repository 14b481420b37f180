#include "selfdoc/readback/decompiler.h"

#include <algorithm>
#include <cstdio>

#include "document/line_decoder.h"
#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/manuscript/directives.h"
#include "selfdoc/manuscript/manuscript.h"
#include "selfdoc/manuscript/markup.h"

namespace selfdoc::authoring {

namespace {

std::string Hex(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

std::string SettingText(std::string_view bytes, TextEncoding encoding) { return ManuscriptText(bytes, false, encoding); }

void Directive(std::string& out, std::string_view name, std::string_view argument) {
  out += '@';
  out += name;
  out += ' ';
  out += argument;
  out += '\n';
}

// A default-constructed Settings is the yardstick: a value equal to its default is left out, so a
// document with default settings gets no header lines for them.
void Header(std::string& out, const Document& d) {
  const Settings defaults;
  // The lambda hides the function of the same name, so its body has to name authoring::SettingText
  // in full; unqualified, the name would mean the lambda itself.
  const auto SettingText = [&d](std::string_view bytes) { return authoring::SettingText(bytes, d.encoding()); };
  if (!d.title().empty()) Directive(out, directive::kTitle, SettingText(d.title()));
  if (d.colourScheme() != defaults.colourScheme) {
    Directive(out, directive::kColourScheme, std::to_string(d.colourScheme()));
  }
  // The five attributes share one directive, so a single changed one writes all five, defaults
  // included.
  if (d.ownTextAttr() != defaults.ownTextAttr || d.ownEmphasisAttr1() != defaults.ownEmphasisAttr1 ||
      d.ownEmphasisAttr2() != defaults.ownEmphasisAttr2 || d.ownEmphasisAttr3() != defaults.ownEmphasisAttr3 ||
      d.ownStatusAttr() != defaults.ownStatusAttr) {
    Directive(out, directive::kOwnColours,
              Hex(d.ownTextAttr()) + " " + Hex(d.ownEmphasisAttr1()) + " " + Hex(d.ownEmphasisAttr2()) + " " +
                  Hex(d.ownEmphasisAttr3()) + " " + Hex(d.ownStatusAttr()));
  }
  if (d.leftMargin() != defaults.leftMargin) Directive(out, directive::kLeftMargin, std::to_string(d.leftMargin()));
  switch (d.outputPermission()) {
    case OutputPermission::kPrint: Directive(out, directive::kOutput, "print"); break;
    case OutputPermission::kFile: Directive(out, directive::kOutput, "file"); break;
    case OutputPermission::kMarked: Directive(out, directive::kOutput, "marked " + std::to_string(d.maxMarkedLines())); break;
    case OutputPermission::kNone: break;  // also a stored value above 3, which acts as none
  }
  if (d.menuStyle() != defaults.menuStyle) Directive(out, directive::kMenuStyle, std::to_string(d.menuStyle()));
  if (d.customMenuAttr() != defaults.customMenuAttr || d.customMenuHighlightAttr() != defaults.customMenuHighlightAttr) {
    Directive(out, directive::kMenuColours, Hex(d.customMenuAttr()) + " " + Hex(d.customMenuHighlightAttr()));
  }
  for (int i = 1; i <= d.titleLineCount(); ++i) Directive(out, directive::kBanner, SettingText(d.titleLine(i)));
  for (int i = 1; i <= d.infoLineCount(); ++i) Directive(out, directive::kInfo, SettingText(d.infoLine(i)));
  if (d.hiddenChar() != defaults.hiddenChar) {
    // The byte goes through SettingText as a one-character string, so that a brace or a control
    // byte gets the same spelling as in other settings.
    Directive(out, directive::kPageBreak, SettingText(std::string(1, static_cast<char>(d.hiddenChar()))));
  }
  if (d.packed() != 0) Directive(out, directive::kPacked, "yes");
}

}  // namespace

// The order of the tests matters: a tab in a text line stays a tab before markup is looked up, and
// the opening brace is doubled before anything else can claim it. In a setting, markup is used for
// byte 0 alone, and other control bytes fall through to {#N} in UTF-8 or to their glyph in code
// page 437.
std::string ManuscriptText(std::string_view bytes, bool textLine, TextEncoding encoding) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const auto b = static_cast<std::uint8_t>(c);
    if (encoding == TextEncoding::kUtf8 && b >= 0x80) {
      std::size_t position = i;
      const auto character = NextUtf8(bytes, position);
      AppendUtf8(out, character.value_or(U'\uFFFD'));
      // The loop adds one itself. A two-byte character at index 4 leaves position at 6, so i
      // becomes 5 here and 6 on the next round.
      i = position - 1;
      continue;
    }
    if (b == line_format::kTab && textLine) {
      out += '\t';
    } else if (c == kMarkupOpen) {
      out += "{{";
    } else if (const auto markup = MarkupFor(b); markup && (textLine || b == 0)) {
      out += '{';
      out += *markup;
      out += '}';
    } else if (encoding == TextEncoding::kUtf8 && (b < 0x20 || b == 0x7F)) {
      // In UTF-8 a control byte is no glyph: {#N} stores it again.
      out += "{#" + std::to_string(b) + "}";
    } else {
      // For UTF-8 text just 0x20 to 0x7E get this far, where code page 437 and ASCII agree, so one
      // conversion serves both encodings.
      AppendUtf8(out, Cp437ToUnicode(b));
    }
  }
  return out;
}

// The result is still stored bytes, not manuscript text: control bytes and tabs are kept as they
// are, for ManuscriptText to spell out later. An empty line gives an empty string, which is not
// the same as the nullopt of a picture line.
std::optional<std::string> StoredLineText(const Document& document, int n) {
  const LineDecoder decoder(document);
  LineElements elements = decoder.TextElements(n);
  if (elements.shape().pictureLine()) return std::nullopt;
  std::string text;
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
    switch (e.kind) {
      case ElementKind::kDictionaryEntry: text += e.text; break;
      case ElementKind::kTab:
      case ElementKind::kControl:
      case ElementKind::kPlain: text += static_cast<char>(e.byte); break;
      default: break;  // the literal marker
    }
  }
  return text;
}

// A nullopt has two meanings, told apart by error: untouched for a text line, set for a run cut
// short. WriteLine calls this after StoredLineText has ruled out a text line, so there a nullopt
// means failure.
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
    line.runs.push_back({line.withAttributes ? e.run.attr : std::uint8_t{0}, e.run.character, e.run.count});
  }
  return line;
}

namespace {

using std::to_string;

// Cuts text to the characters the viewer keeps of a line (a tab takes 8).
std::string CutToDecodedLimit(const std::string& text, std::size_t& decoded, std::size_t longest) {
  decoded = 0;
  std::size_t kept = 0;
  std::size_t width = 0;
  // The walk goes on past the limit so that decoded holds the full length for the note, while kept
  // stops growing. With a limit of 10, nine letters and a tab make a width of 17 and keep 9 bytes:
  // a tab that does not fit whole is dropped.
  for (std::size_t i = 0; i < text.size(); ++i) {
    width += static_cast<std::uint8_t>(text[i]) == line_format::kTab ? std::size_t{line_format::kTabWidth} : 1;
    if (width <= longest) kept = i + 1;
  }
  decoded = width;
  return text.substr(0, kept);
}

// A line whose "-C-" or "[X" comes out of dictionary entries, which the
// viewer shows as text: written as it stands, it would build into a
// screen-only line or a live marker. The manuscript gives it a blank in
// front, as the Markdown reader does to such lines of its text.
void EscapeSpecialStart(std::string& text, int n, std::vector<std::string>& notes) {
  for (const std::string_view start : {line_format::kProgramMarkerOpen, line_format::kScreenOnlyPrefix}) {
    if (!text.starts_with(start)) continue;
    // One blank is enough for either prefix, since the text then begins with neither; hence the
    // return after the first match.
    text.insert(text.begin(), ' ');
    notes.push_back("line " + to_string(n) + " begins with \"" + std::string(start) +
                    "\" only once decoded, which the viewer shows as text; the manuscript writes it after a blank, "
                    "so that it stays text");
    return;
  }
}

// A link's target as the markup writes it: the section's number, or the
// address with what would end the markup or the argument percent-encoded.
std::string LinkTarget(const LinkRecord& link, int n, std::vector<std::string>& notes) {
  if (link.section > 0) return to_string(link.section);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string target;
  for (const char c : link.address) {
    const auto b = static_cast<unsigned char>(c);
    // The comparison needs the unsigned byte: bytes from 0x80 up would be negative as signed
    // characters and would be encoded too.
    if (b > 0x20 && b != 0x7F && c != '}') {
      target.push_back(c);
      continue;
    }
    target += '%';
    // High half first, then low: a blank (0x20) becomes %20 and a closing brace (0x7D) becomes
    // %7D.
    target += kHex[b >> 4];
    target += kHex[b & 15];
  }
  // Each encoded byte adds two characters, so a difference in length shows that at least one was
  // encoded.
  if (target.size() != link.address.size()) {
    notes.push_back("line " + to_string(n) + " links to an address with blanks, control characters or \"}\"; the manuscript "
                    "writes them percent-encoded");
  }
  return target;
}

// The line's text with its links' markup around the characters they span.
std::string TextWithLinks(std::string_view text, std::span<const LinkRecord> links, int n, std::vector<std::string>& notes,
                          TextEncoding encoding) {
  // Walks the text once, counting columns, and moves through the links in step. The links have to
  // come in column order, since next goes forward only and one link is open at a time.
  std::string out;
  std::size_t next = 0;       // the next link to open
  bool open = false;
  int column = 0;             // the columns written
  for (std::size_t i = 0; i < text.size();) {
    // One character: in UTF-8 a lead byte and its continuation bytes.
    std::size_t end = i + 1;
    if (encoding == TextEncoding::kUtf8 && static_cast<std::uint8_t>(text[i]) >= 0xC0) {
      while (end < text.size() && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) ++end;
    }
    const std::string_view character = text.substr(i, end - i);
    i = end;
    const int width = ColumnsOf(static_cast<std::uint8_t>(character[0]));
    // Opens before the character that reaches the link's first column: for firstColumn 5, with 4
    // columns written and a width of 1, 5 <= 5 holds. Bytes of no width, before the link, stay
    // outside it.
    if (!open && next < links.size() && width > 0 && links[next].firstColumn <= column + width) {
      out += "{" + std::string(kLinkOpen) + LinkTarget(links[next], n, notes) + "}";
      open = true;
    }
    out += ManuscriptText(character, true, encoding);
    column += width;
    // Tested after the character is written, so the last column is inside the link: one spanning
    // columns 5 to 7 closes once column is 7.
    if (open && column >= links[next].lastColumn) {
      out += "{" + std::string(kLinkClose) + "}";
      open = false;
      ++next;
    }
  }
  // A link that runs past the end of the text is closed here, as its markup must not stay open; it
  // counts as written, so the note below does not name it.
  if (open) {
    out += "{" + std::string(kLinkClose) + "}";
    ++next;
  }
  if (next < links.size()) {
    notes.push_back("line " + to_string(n) + " has links past its text; the manuscript leaves them out");
  }
  return out;
}

// The cut is made before the markup is written, because markup lengthens the text: a brace is one
// character to the viewer and two in the manuscript.
void WriteTextLine(std::string& out, std::string text, int n, std::vector<std::string>& notes, std::size_t longest,
                   std::span<const LinkRecord> links, TextEncoding encoding) {
  // A carriage return can come only from a dictionary entry, and cannot be
  // stored in a line: it is left out.
  if (const auto cr = std::erase(text, static_cast<char>(line_format::kCarriageReturn)); cr > 0) {
    notes.push_back("line " + to_string(n) + " holds " + to_string(cr) +
                    " carriage returns through dictionary entries; the manuscript leaves them out");
  }
  std::size_t decoded = 0;
  const std::string kept = CutToDecodedLimit(text, decoded, longest);
  if (decoded > longest) {
    notes.push_back("line " + to_string(n) + " is " + to_string(decoded) +
                    " characters long once decoded; the manuscript keeps the " + to_string(longest) +
                    " that the viewer shows");
  }
  const std::string written =
      links.empty() ? ManuscriptText(kept, true, encoding) : TextWithLinks(kept, links, n, notes, encoding);
  // A line that starts with "@" would be read as a directive, so the sign is doubled: "@home" is
  // written "@@home".
  if (!written.empty() && written[0] == '@') out += '@';
  out += written;
  out += '\n';
}

void WritePictureLine(std::string& out, PictureLine picture, int n, std::vector<std::string>& notes) {
  const std::size_t width = PictureWidth(picture);
  if (width > kMaxPictureWidth) {
    // left is what remains of the allowed width. If the limit were 10, runs of 6, 3 and 4 would
    // become 6, 3 and 1, and later runs would drop to 0, to be erased below.
    std::size_t left = kMaxPictureWidth;
    for (PictureRun& run : picture.runs) {
      run.count = static_cast<std::uint8_t>(std::min<std::size_t>(run.count, left));
      left -= run.count;
    }
    std::erase_if(picture.runs, [](const PictureRun& run) { return run.count == 0; });
    notes.push_back("line " + to_string(n) + " is a picture line " + to_string(width) +
                    " columns wide; the manuscript keeps the " + to_string(kMaxPictureWidth) + " that the viewer shows");
  }
  out += picture.withAttributes ? "@picture" : "@picture-chars";
  if (!picture.runs.empty()) out += ' ' + PictureRunsText(picture);
  out += '\n';
}

// Line n as a manuscript line; false (with error) when it cannot be written.
bool WriteLine(std::string& out, const Document& document, int n, DecompileResult& result) {
  if (auto text = StoredLineText(document, n)) {
    const LineDecoder decoder(document);
    // A hiddenPrefix of 0 means that the stored bytes themselves start with nothing the screen
    // hides, so a special start in the decoded text can come only from decoding. A real marker or
    // screen-only prefix must stay unescaped.
    if (ScreenShape(decoder.Line(n), document.packed() != 0).hiddenPrefix == 0) EscapeSpecialStart(*text, n, result.notes);
    const std::size_t longest = document.formatVersion() == 1 ? kMaxDecodedLine : kMaxVersion2Line;
    WriteTextLine(out, std::move(*text), n, result.notes, longest, document.LinksOnLine(n), document.encoding());
    return true;
  }
  auto picture = StoredPictureLine(document, n, result.error);
  if (!picture) return false;
  WritePictureLine(out, std::move(*picture), n, result.notes);
  return true;
}

}  // namespace

DecompileResult Decompile(const Document& document) {
  DecompileResult result;
  std::string out;
  Header(out, document);
  out += "@body\n";
  int section = 1;
  for (int n = 1; n <= document.lineCount(); ++n) {
    for (; section <= document.sectionCount() && document.sectionStart(section) == n; ++section) {
      if (section <= document.menuEntryCount()) {
        const int level = document.menuEntryLevel(section);
        // Level 1 is the plain directive; a deeper entry has its level joined to the directive's
        // name.
        const std::string name = level > 1 ? std::string(directive::kSection) + kLevelSeparator + to_string(level)
                                           : std::string(directive::kSection);
        Directive(out, name, SettingText(document.menuEntry(section), document.encoding()));
      } else {
        out += "@section\n";
      }
    }
    if (!WriteLine(out, document, n, result)) return result;
  }
  // Entries numbered past the last section have no line to stand before, so they follow the body
  // as directives of their own.
  for (int i = document.sectionCount() + 1; i <= document.menuEntryCount(); ++i) {
    Directive(out, directive::kMenuEntry, SettingText(document.menuEntry(i), document.encoding()));
  }
  if (document.menuScreenFlag() != 0) {
    out += "@menu-picture\n";
    // Menu picture lines are stored after the text and numbered on from it: with 40 text lines and
    // 65 stored, they are 41 to 65.
    for (int n = document.lineCount() + 1; n <= document.storedLineCount(); ++n) {
      if (!WriteLine(out, document, n, result)) return result;
    }
  } else if (document.menuScreenLines() > 0) {
    result.notes.push_back("the document stores " + to_string(document.menuScreenLines()) +
                           " menu picture lines that its entry menu does not show; the manuscript leaves them out");
  }
  result.manuscript = std::move(out);
  return result;
}

}  // namespace selfdoc::authoring
