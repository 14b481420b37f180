/*
 * Looks through a finished document for things the viewer would cut, refuse or show differently,
 * and returns each as a sentence for the author. CheckDocument drives it: header values first,
 * then the section table, then each stored line through one shared LineDecoder, and last the
 * encoding of all strings. The checks only append to a common list and do not stop one another, so
 * one run reports faults of several kinds, in that order.
 */
#include "selfdoc/readback/checker.h"

#include "document/line_decoder.h"
#include "document/program_marker.h"
#include "platform/cp437.h"

#include "selfdoc/manuscript/manuscript.h"
#include "selfdoc/readback/decompiler.h"

namespace selfdoc::authoring {

namespace {

using std::to_string;

void CheckSections(const Document& d, std::vector<std::string>& problems) {
  for (int i = 1; i <= d.sectionCount(); ++i) {
    const int start = d.sectionStart(i);
    // Lines count from 1, so 0 is outside as well. This test and the next are independent, and one
    // section can be reported by both.
    if (start < 1 || start > d.lineCount()) {
      problems.push_back("section " + to_string(i) + " starts at line " + to_string(start) + ", outside the " +
                         to_string(d.lineCount()) + " lines");
    }
    // Each start is compared with the one just before it, and an equal start is a fault too. For
    // starts 1, 50, 20, 30 only section 3 is reported, since 30 does follow 20.
    if (i > 1 && start <= d.sectionStart(i - 1)) {
      problems.push_back("section " + to_string(i) + " does not start after section " + to_string(i - 1));
    }
  }
  for (int i = d.sectionCount() + 1; i <= d.menuEntryCount(); ++i) {
    problems.push_back("menu entry " + to_string(i) + " leads to no section");
  }
}

void CheckPictureLine(const Document& d, int n, std::vector<std::string>& problems) {
  std::string error;
  const auto picture = StoredPictureLine(d, n, error);
  if (!picture) {
    problems.push_back(error);
    // Without a parsed picture there is no width to measure; error already holds the reason.
    return;
  }
  const std::size_t width = PictureWidth(*picture);
  if (width > kMaxDecodedLine) {
    problems.push_back("line " + to_string(n) + " is a picture line " + to_string(width) +
                       " columns wide; its text is cut at " + to_string(kMaxDecodedLine));
  }
}

void CheckLine(const LineDecoder& decoder, int n, std::vector<std::string>& problems) {
  const Document& d = decoder.document();
  LineElements elements = decoder.TextElements(n);
  // A picture line is measured in columns by its own check; the text length and program marker
  // checks below are for text lines only.
  if (elements.shape().pictureLine()) {
    CheckPictureLine(d, n, problems);
    return;
  }
  const StoredLine stored = decoder.Line(n);
  // The line was not stored as a picture, yet the shape the screen derives from its bytes says it
  // is one, so the two readings are compared here.
  if (ScreenShape(stored, d.packed() != 0).pictureLine()) {
    problems.push_back("line " + to_string(n) + " is a literal line whose text begins with code " +
                       to_string(stored.bytes.ByteAt(stored.start + 1)) + ": the screen would show it as a picture line");
  }
  // The decoded length with the control bytes kept, as files and printouts
  // take the line.
  std::size_t length = 0;
  // One report a line is enough, however often empty entries are used; the message names the first
  // such code.
  bool emptyEntryReported = false;
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
    if (e.kind == ElementKind::kDictionaryEntry && e.text.empty() && !emptyEntryReported) {
      problems.push_back("line " + to_string(n) + " uses dictionary code " + to_string(e.byte) + ", whose entry is empty");
      emptyEntryReported = true;
    }
    length += e.text.size();
  }
  // The limit depends on the format version, and a line of exactly that length passes.
  const std::size_t longest = d.formatVersion() == 1 ? kMaxDecodedLine : kMaxVersion2Line;
  if (length > longest) {
    problems.push_back("line " + to_string(n) + " is " + to_string(length) + " characters long once decoded; the viewer cuts it at " +
                       to_string(longest));
  }
  if (ScreenShape(stored, d.packed() != 0).programMarker) {
    // The command is measured in the decoded line, since dictionary codes make the stored bytes
    // shorter than what would be run.
    const std::size_t command = MarkerCommand(decoder.FetchLine(n, true)).size();
    if (command > kMaxMarkerCommand) {
      problems.push_back("line " + to_string(n) + " has a program marker whose command is " + to_string(command) +
                         " characters long; the viewer runs commands of at most " + to_string(kMaxMarkerCommand) +
                         " and does not run this one");
    }
  }
}

// Where text that is not UTF-8 begins (1-based byte), or 0 when all is UTF-8.
std::size_t FirstMalformedByte(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    // NextUtf8 moves position, so the start of the character is kept for the report. In the bytes
    // 'a', 'b', 0xFF the fault is found at offset 2 and returned as 3, which leaves 0 free to mean
    // that there is none.
    const std::size_t start = position;
    if (!NextUtf8(text, position)) return start + 1;
  }
  return 0;
}

// A UTF-8 document's strings and text lines are UTF-8: the viewer shows
// U+FFFD for a byte that is not. The first few faults are named.
void CheckUtf8(const Document& d, std::vector<std::string>& problems) {
  if (d.encoding() != TextEncoding::kUtf8) return;
  constexpr int kNamed = 5;
  int faults = 0;
  const auto check = [&](std::string_view text, const std::string& what) {
    const std::size_t at = FirstMalformedByte(text);
    if (at == 0) return;
    // Faults are counted past the limit even though they are no longer named: with 7 faulty
    // strings, 5 are named and the closing message says 2 more. A string counts once, because the
    // scan stops at its first bad byte.
    if (++faults <= kNamed) {
      problems.push_back(what + " is not UTF-8 from its byte " + to_string(at) + " on; the viewer shows U+FFFD there");
    }
  };
  check(d.title(), "the title");
  for (int i = 1; i <= d.titleLineCount(); ++i) check(d.titleLine(i), "banner line " + to_string(i));
  for (int i = 1; i <= d.infoLineCount(); ++i) check(d.infoLine(i), "information line " + to_string(i));
  for (int i = 1; i <= d.menuEntryCount(); ++i) check(d.menuEntry(i), "menu entry " + to_string(i));
  for (int n = 1; n <= d.storedLineCount(); ++n) {
    // A line for which no text comes back is passed over here.
    if (const auto text = StoredLineText(d, n)) check(*text, "line " + to_string(n));
  }
  if (faults > kNamed) problems.push_back("and " + to_string(faults - kNamed) + " more strings or lines that are not UTF-8");
}

}  // namespace

// An empty result means that none of these checks found anything. The limits for the scheme and
// the margin are inclusive, so 18 and 80 themselves pass.
std::vector<std::string> CheckDocument(const Document& d) {
  std::vector<std::string> problems;
  if (d.colourScheme() > 18) problems.push_back("colour scheme " + to_string(d.colourScheme()) + " is above 18");
  if (d.storedOutputPermission() > kHighestOutputPermission) {
    problems.push_back("output permission " + to_string(d.storedOutputPermission()) + " is above 3 (it acts as 0)");
  }
  if (d.leftMargin() > 80) problems.push_back("the left margin " + to_string(d.leftMargin()) + " is wider than the screen");
  CheckSections(d, problems);
  const int stored = d.storedLineCount();
  const LineDecoder decoder(d);
  for (int n = 1; n <= stored; ++n) CheckLine(decoder, n, problems);
  CheckUtf8(d, problems);
  return problems;
}

}  // namespace selfdoc::authoring
