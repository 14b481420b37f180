#include "selfdoc/readback/warnings.h"

#include "document/line_decoder.h"
#include "document/line_format.h"
#include "document/program_marker.h"
#include "platform/cp437.h"
#include "selfdoc/manuscript/markup.h"
#include "selfdoc/readback/decompiler.h"
#include "selfdoc/readback/marker_form.h"

namespace selfdoc::authoring {

namespace {

namespace f = line_format;
using std::to_string;

// The markup an author wrote for control byte b: "{1}", "{/2}".
std::string Spelled(std::uint8_t b) { return "{" + std::string(*MarkupFor(b)) + "}"; }

// The byte that closes the emphasis control byte b opens.
std::uint8_t ClosingOf(std::uint8_t b) {
  switch (b) {
    case f::kEmphasis1Begin: return f::kEmphasis1End;
    case f::kEmphasis2Begin: return f::kEmphasis2End;
    default: return f::kEmphasis3End;
  }
}

bool Opens(std::uint8_t b) { return f::EmphasisOf(b) != f::Emphasis::kText; }

// Emphasis opened and not closed in its line, or closed without being open.
void CheckEmphasis(const LineDecoder& decoder, int n, std::vector<Warning>& warnings) {
  LineElements elements = decoder.TextElements(n);
  if (elements.shape().pictureLine()) return;
  const auto warn = [&](std::string text) { warnings.push_back({Warning::Place::kLine, n, std::move(text)}); };
  std::uint8_t open = 0;  // the control byte of the open emphasis; 0 when none is
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
    if (e.kind != ElementKind::kControl) continue;
    if (Opens(e.byte)) {
      if (open != 0) warn(Spelled(open) + " is opened and not closed before " + Spelled(e.byte));
      open = e.byte;
    } else {
      if (open == 0 || ClosingOf(open) != e.byte) warn(Spelled(e.byte) + " closes an emphasis that is not open");
      open = 0;
    }
  }
  if (open != 0) warn(Spelled(open) + " is opened and not closed in its line");
}

void CheckPictureWidth(const Document& d, int n, std::vector<Warning>& warnings) {
  std::string error;
  const auto picture = StoredPictureLine(d, n, error);
  if (!picture) return;
  const std::size_t width = PictureWidth(*picture);
  // Wider than the viewer keeps is a fault, which the checks report.
  if (width > kScreenColumns && width <= kMaxPictureWidth) {
    warnings.push_back({Warning::Place::kLine, n,
                        "the picture line is " + to_string(width) + " columns wide, wider than the screen's " +
                            to_string(kScreenColumns)});
  }
}

// The viewer runs a marker only where the stored bytes begin with "[X", as
// the screen hides it there; a line whose "[X" comes out of the decoding is
// drawn as text and runs nothing, though files and finds read a marker.
void CheckMarkerBytes(const LineDecoder& decoder, int n, std::vector<Warning>& warnings) {
  const StoredLine stored = decoder.Line(n);
  const bool packed = decoder.document().packed() != 0;
  if (TextShape(stored, packed).pictureLine() || ScreenShape(stored, packed).programMarker) return;
  if (MarkerLength(decoder.FetchLine(n, true)) == 0) return;
  warnings.push_back({Warning::Place::kLine, n,
                      "the line reads as a program marker once decoded, but its stored bytes do not begin with \"[X\": "
                      "the viewer shows it as text and does not run it"});
}

// A marker by its bytes that hides its whole line or names no program.
void CheckMarkerForm(const LineDecoder& decoder, int n, std::vector<Warning>& warnings) {
  const StoredLine stored = decoder.Line(n);
  if (!ScreenShape(stored, decoder.document().packed() != 0).programMarker) return;
  if (std::string fault = MarkerFault(decoder.FetchLine(n, true)); !fault.empty()) {
    warnings.push_back({Warning::Place::kLine, n, std::move(fault)});
  }
}

// A classic document stores a marker's command in code page 437: a name
// beyond ASCII (~/Zürich/u.sh) is not the UTF-8 or UTF-16 name the system
// gives its file, unless the viewer converts it.
void CheckMarkerAscii(const LineDecoder& decoder, int n, std::vector<Warning>& warnings) {
  if (decoder.document().formatVersion() != 1) return;
  const StoredLine stored = decoder.Line(n);
  if (!ScreenShape(stored, decoder.document().packed() != 0).programMarker) return;
  const auto line = decoder.FetchLine(n, true);
  const std::string_view command = MarkerCommand(std::string_view(line));
  for (const char c : command) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) continue;
    warnings.push_back({Warning::Place::kLine, n,
                        "the program marker's command holds " + GlyphUtf8(b) +
                            ", beyond ASCII: a version-1 document stores it in code page 437, not as the system "
                            "names its files"});
    return;
  }
}

// An entry's bytes are drawn as glyphs: a byte that means something else in
// the text reads one way on the screen and another in files and finds.
void CheckDictionary(const Document& d, std::vector<Warning>& warnings) {
  if (d.packed() == 0) return;
  for (int code = f::kFirstDictionaryCode; code <= f::kLastDictionaryCode; ++code) {
    for (const char c : d.dictionaryEntry(static_cast<std::uint8_t>(code))) {
      const auto b = static_cast<std::uint8_t>(c);
      if (f::IsAttributeControl(b) || b == f::kTab || b == f::kFormFeed || b == f::kCarriageReturn ||
          b == d.hiddenChar()) {
        warnings.push_back({Warning::Place::kDocument, 0,
                            "the dictionary entry for code " + to_string(code) + " holds byte " + to_string(b) +
                                ", which the screen draws as its glyph but the text takes as itself"});
        break;
      }
    }
  }
}

}  // namespace

std::vector<Warning> DocumentWarnings(const Document& d) {
  std::vector<Warning> warnings;
  if (d.lineCount() == 0) warnings.push_back({Warning::Place::kDocument, 0, "the document has no lines"});
  if (d.menuScreenFlag() == 0 && d.menuScreenLines() > 0) {
    warnings.push_back({Warning::Place::kDocument, 0,
                        "the document stores " + to_string(d.menuScreenLines()) +
                            " menu picture lines, which the entry menu does not show (menuScreenFlag is 0)"});
  }
  CheckDictionary(d, warnings);
  const LineDecoder decoder(d);
  for (int n = 1; n <= d.storedLineCount(); ++n) {
    CheckEmphasis(decoder, n, warnings);
    CheckMarkerBytes(decoder, n, warnings);
    CheckMarkerForm(decoder, n, warnings);
    CheckMarkerAscii(decoder, n, warnings);
    CheckPictureWidth(d, n, warnings);
  }
  return warnings;
}

std::string WarningText(const Warning& warning) {
  return warning.place == Warning::Place::kLine ? "line " + to_string(warning.line) + ": " + warning.text : warning.text;
}

}  // namespace selfdoc::authoring
