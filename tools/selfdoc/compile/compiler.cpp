/*
 * Turns a manuscript into the stored blocks of a classic document, or into refusals and notes tied
 * to source lines. Compile runs a Compilation, which feeds one BlockWriter with settings,
 * sections, further menu entries and lines, in that order, and stops at the first step that fails.
 * Text too large for the volumes may be compiled a second time, packed. Blocks that come out are
 * loaded back as a document, and the warnings are drawn from that document, with its line numbers
 * mapped back to the manuscript's.
 */
#include "selfdoc/compile/compiler.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "document/block_writer.h"
#include "document/document.h"
#include "document/image_layout.h"
#include "document/line_format.h"
#include "document/program_marker.h"
#include "selfdoc/compile/pack_dictionary_builder.h"
#include "selfdoc/compile/text_extent.h"
#include "selfdoc/readback/marker_form.h"
#include "selfdoc/readback/warnings.h"
#include "selfdoc/readback/wide_lines.h"

namespace selfdoc::authoring {

namespace {

constexpr char kLiteralMarker = static_cast<char>(line_format::kLiteralMarker);

// Length of the prefix the viewer matches on the stored bytes themselves.
std::size_t ProtectedPrefix(const std::string& text) {
  // The length counts from the start of the text: "-C-" protects 3 bytes, "[Xdir] now" protects 6,
  // through the closing bracket. A marker that is not closed protects the whole text, so nothing
  // of it is packed.
  if (text.starts_with(line_format::kScreenOnlyPrefix)) return line_format::kScreenOnlyPrefix.size();
  if (text.starts_with(line_format::kProgramMarkerOpen)) {
    const std::size_t close = text.find(line_format::kProgramMarkerClose);
    return close == std::string::npos ? text.size() : close + 1;
  }
  return 0;
}

// Bytes that a packed line reads as dictionary codes.
bool HoldsCodeBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return line_format::IsDictionaryCode(static_cast<std::uint8_t>(c)); });
}

// A text line whose first byte is a picture marker's: packed, it is stored
// behind a one-character entry, as the viewer would otherwise take it for a
// picture line (behind the literal marker too).
bool StartsWithMarker(const std::string& text) {
  return !text.empty() && line_format::IsPictureMarker(static_cast<std::uint8_t>(text[0]));
}

std::size_t DecodedLength(const std::string& text) {
  std::size_t length = 0;
  // A tab adds its full width wherever it stands, not the distance to the next tab stop: an "a", a
  // tab and a "b" make 10.
  for (const char c : text) length += static_cast<std::uint8_t>(c) == line_format::kTab ? line_format::kTabWidth : 1;
  return length;
}

Diagnostic Refuse(int line, std::string reason) { return {line, std::move(reason)}; }

std::string Count(std::size_t limit, const char* what) { return "more than " + std::to_string(limit) + " " + what; }

// One compilation of one manuscript. It keeps references to the manuscript and its settings, which
// must outlive it, and Run may be called once only, as it moves the writer and the lists out.
class Compilation {
 public:
  Compilation(const Manuscript& manuscript, Packing packing)
      : m_(manuscript), s_(manuscript.settings), packing_(packing) {}

  CompileResult Run() {
    CompileResult result;
    // The order matters: EntriesWithoutSection compares the writer's counts of sections and
    // entries, which are final only after Sections. A step that returns false has left its refusal
    // in error_.
    const bool done = Settings() && Sections() && EntriesWithoutSection() && Lines();
    // Both are set on failure too, as Compile decides by tooLarge whether to try again with
    // packing.
    result.unpackedBytes = unpackedBytes_;
    result.tooLarge = tooLarge_;
    if (!done) {
      result.error = error_;
      // The steps before the lines stop at their first refusal, so the list then holds error_
      // alone; the line checks gather theirs in lineRefusals_.
      result.errors = lineRefusals_.empty() ? std::vector<Diagnostic>{error_} : std::move(lineRefusals_);
      result.notes = std::move(notes_);
      return result;
    }
    result.warnings = std::move(warnings_);
    result.blocks = std::move(writer_).Take();
    return result;
  }

 private:
  // Returns false so that a step can refuse and leave in one statement. A later call overwrites
  // error_, which is why LinesFit copies it after each failed check.
  bool Fail(Diagnostic d) {
    error_ = std::move(d);
    return false;
  }

  // The writer decides whether the text fits; limit only goes into the message and so has to be
  // the limit the writer applies to that kind of text. what opens the sentence, hence its article:
  // "the title is 90 characters long".
  bool String(WriteResult written, const SourceText& text, std::size_t limit, const char* what) {
    if (written == WriteResult::kOk) return true;
    if (written == WriteResult::kTextTooLong) {
      return Fail(Refuse(text.sourceLine, std::string(what) + " is " + std::to_string(text.bytes.size()) +
                                              " characters long; at most " + std::to_string(limit) + " fit"));
    }
    return Fail(Refuse(text.sourceLine, std::string(Describe(written))));
  }

  bool Settings() {
    writer_.setLeftMargin(s_.leftMargin);
    writer_.setColourScheme(s_.colourScheme);
    writer_.setOwnTextAttr(s_.ownTextAttr);
    writer_.setOwnEmphasisAttr1(s_.ownEmphasisAttr1);
    writer_.setOwnEmphasisAttr2(s_.ownEmphasisAttr2);
    writer_.setOwnEmphasisAttr3(s_.ownEmphasisAttr3);
    writer_.setOwnStatusAttr(s_.ownStatusAttr);
    writer_.setCustomMenuAttr(s_.customMenuAttr);
    writer_.setCustomMenuHighlightAttr(s_.customMenuHighlightAttr);
    writer_.setMenuStyle(s_.menuStyle);
    writer_.setOutputPermission(static_cast<std::uint8_t>(s_.outputPermission));
    writer_.setMaxMarkedLines(s_.maxMarkedLines);
    writer_.setHiddenChar(s_.hiddenChar);
    writer_.setPacked(s_.packed);
    // From here on the texts can be refused; the values above go to the writer as they stand.
    if (!String(writer_.setTitle(s_.title.bytes), s_.title, layout::kTitleMax, "the title")) return false;
    for (std::size_t i = 0; i < s_.bannerLines.size(); ++i) {
      const auto& line = s_.bannerLines[i];
      // Tested before the writer is asked, so that the refusal names the first line over the
      // limit: index kMaxTitleLines is line number kMaxTitleLines + 1.
      if (i == layout::kMaxTitleLines) return Fail(Refuse(line.sourceLine, Count(layout::kMaxTitleLines, "banner lines")));
      if (!String(writer_.addTitleLine(line.bytes), line, layout::kTitleLineMax, "the banner line")) return false;
    }
    for (std::size_t i = 0; i < s_.infoLines.size(); ++i) {
      const auto& line = s_.infoLines[i];
      if (i == layout::kMaxInfoLines) return Fail(Refuse(line.sourceLine, Count(layout::kMaxInfoLines, "information lines")));
      if (!String(writer_.addInfoLine(line.bytes), line, layout::kInfoLineMax, "the information line")) return false;
    }
    return true;
  }

  bool Sections() {
    bool entriesEnded = false;
    std::size_t entries = 0;
    const int lineCount = static_cast<int>(m_.lines.size());
    for (std::size_t i = 0; i < m_.sections.size(); ++i) {
      const SectionStart& section = m_.sections[i];
      if (i == layout::kMaxSections) return Fail(Refuse(section.sourceLine, Count(layout::kMaxSections, "sections")));
      const bool empty = section.firstLine > lineCount ||
                         (i + 1 < m_.sections.size() && m_.sections[i + 1].firstLine == section.firstLine);
      if (empty) return Fail(Refuse(section.sourceLine, "the section has no text lines"));
      if (section.level != 1) {
        return Fail(Refuse(section.sourceLine, "the classic menu has one level: @section:" + std::to_string(section.level) +
                                                   " needs payload version 2"));
      }
      if (section.menuEntry) {
        // Entries and sections are paired by position alone. With sections A (entry), B (none) and
        // C (entry), C's entry would be the second and lead to B, so C is refused.
        if (entriesEnded) {
          return Fail(Refuse(section.sourceLine, "a section with a menu entry after one without: menu entry i leads to section i"));
        }
        if (entries == layout::kMaxMenuEntries) {
          return Fail(Refuse(section.sourceLine, Count(layout::kMaxMenuEntries, "menu entries")));
        }
        // The entry's text has no source line of its own; it takes the section's, so that String
        // can name a place.
        const SourceText text{*section.menuEntry, section.sourceLine};
        if (!String(writer_.addMenuEntry(text.bytes), text, layout::kMenuEntryMax, "the menu entry")) return false;
        ++entries;
      } else {
        entriesEnded = true;
      }
      const WriteResult added = writer_.addSection(static_cast<std::uint16_t>(section.firstLine));
      if (added != WriteResult::kOk) return Fail(Refuse(section.sourceLine, std::string(Describe(added))));
    }
    return true;
  }

  // @menu-entry: entries numbered after those of the sections, so that they
  // lead to no section; a section without an entry would take the first one.
  bool EntriesWithoutSection() {
    for (const SourceText& entry : m_.entriesWithoutSection) {
      // With 3 sections and 2 entries the new entry would be number 3 and open section 3. With 3
      // and 3 it becomes number 4, which has no section, and each one added keeps the entries
      // ahead.
      if (writer_.sectionCount() > writer_.menuEntryCount()) {
        return Fail(Refuse(entry.sourceLine, "@menu-entry after a section without a menu entry: menu entry " +
                                                 std::to_string(writer_.menuEntryCount() + 1) + " would lead to section " +
                                                 std::to_string(writer_.menuEntryCount() + 1)));
      }
      // The writer's count takes in the sections' entries too, so the limit holds for both kinds
      // together.
      if (static_cast<std::size_t>(writer_.menuEntryCount()) == layout::kMaxMenuEntries) {
        return Fail(Refuse(entry.sourceLine, Count(layout::kMaxMenuEntries, "menu entries")));
      }
      if (!String(writer_.addMenuEntry(entry.bytes), entry, layout::kMenuEntryMax, "the menu entry")) return false;
      warnings_.push_back({entry.sourceLine, "the menu entry leads to no section"});
    }
    return true;
  }

  // Every line too long, or whose command is, is refused at once.
  bool LinesFit() {
    // error_ holds the refusal just made and the next failure replaces it, so it is copied at
    // once. The loop then goes on, and one line can give several refusals.
    const auto check = [&](bool fits) {
      if (!fits) lineRefusals_.push_back(error_);
    };
    for (std::size_t i = 0; i < m_.lines.size(); ++i) {
      const TextLine& line = m_.lines[i];
      // Too many lines ends the check here, unlike a fault of a single line.
      if (i == layout::kMaxLines) return Fail(Refuse(line.sourceLine, Count(layout::kMaxLines, "lines")));
      check(FitsDecoded(line));
      check(CommandFits(line));
      // Fail runs only when there are links, and its false is what check takes as the refusal.
      check(line.links.empty() || Fail(Refuse(line.sourceLine, "the classic format holds no links: a link needs payload version 2")));
    }
    for (const TextLine& line : m_.menuPictureLines) check(FitsDecoded(line));
    if (lineRefusals_.empty()) return true;
    // By now error_ is the last refusal; the first is put back, as it is the one shown as the main
    // error.
    error_ = lineRefusals_.front();
    return false;
  }

  bool Lines() {
    // Comes before any packing, so that the dictionary is built only from lines that passed the
    // checks.
    if (!LinesFit()) return false;
    std::optional<PackEncoder> encoder;
    if (s_.packed) {
      std::vector<std::string> packable;
      for (const auto* lines : {&m_.lines, &m_.menuPictureLines}) {
        for (const auto& line : *lines) {
          // The dictionary is fitted only to text that its codes can replace: picture lines and
          // literal lines are stored without codes, and a protected prefix is left out.
          if (!line.picture && !NeedsLiteralLine(line.bytes)) packable.emplace_back(PackablePart(line.bytes));
        }
      }
      std::vector<std::string> entries = BuildPackDictionary(packable, s_.hiddenChar);
      // Must come between building the dictionary and numbering it, since it drops entries from
      // the end and appends others.
      if (!SingleEntries(entries)) return false;
      for (std::size_t k = 0; k < entries.size(); ++k) {
        // Entry k gets code kFirstPackCode + k. The encoder below is made from the same list in
        // the same order; a change to entries between the two would make lines decode to other
        // text.
        writer_.setDictionaryEntry(static_cast<std::uint8_t>(kFirstPackCode + k), entries[k]);
      }
      encoder.emplace(entries);
    }
    // Picture lines are stored as they are: never packed, never behind the
    // literal-line marker, which would hide their own marker from the viewer.
    const auto stored = [&](const TextLine& line) {
      return line.picture || !encoder ? line.bytes : PackLine(line.bytes, *encoder);
    };
    std::vector<std::string> storedLines;
    for (const auto* lines : {&m_.lines, &m_.menuPictureLines}) {
      for (const TextLine& line : *lines) {
        storedLines.push_back(stored(line));
        // Counts the manuscript's bytes, not the stored ones, plus one for the carriage return, so
        // the figure is the same whether or not the document is packed.
        unpackedBytes_ += line.bytes.size() + 1;
      }
    }
    // This only sets the flag and the notes. The refusal itself is left to the writer below, which
    // knows the line at which the room ends.
    if (const std::size_t excess = VolumeExcess(storedLines); excess > 0) TooLarge(excess);
    // k runs on through both loops, because storedLines holds the text lines first and the menu
    // picture's lines after them.
    std::size_t k = 0;
    for (const TextLine& line : m_.lines) {
      if (!Added(writer_.addLine(storedLines[k++]), line)) return false;
    }
    if (m_.menuPicture) writer_.setMenuScreenFlag(1);
    for (const TextLine& line : m_.menuPictureLines) {
      if (!Added(writer_.addMenuScreenLine(storedLines[k++]), line)) return false;
    }
    return true;
  }

  // How many bytes of the lines do not fit: they fill volume 1 until the
  // next one does not fit, then volume 2, each taking one more byte for its
  // carriage return.
  static std::size_t VolumeExcess(const std::vector<std::string>& storedLines) {
    std::size_t volume1 = 0;
    std::size_t volume2 = 0;
    for (const std::string& line : storedLines) {
      const std::size_t size = line.size() + 1;
      // Once volume 2 holds a line, later ones follow it there even if they would fit in volume 1,
      // as lines stay in order. With volumes of 64512 bytes and 64500 used, a line of 20
      // characters needs 21 and opens volume 2; the 12 bytes left in volume 1 stay empty.
      if (volume2 == 0 && volume1 + size <= layout::kVolumeSize) {
        volume1 += size;
      } else {
        volume2 += size;
      }
    }
    return volume2 > layout::kVolumeSize ? volume2 - layout::kVolumeSize : 0;
  }

  // The notes that follow the refusal of text that does not fit: by how
  // much, and whether packing would make it fit.
  void TooLarge(std::size_t excess) {
    tooLarge_ = true;
    const std::string size = std::to_string(excess) + (excess == 1 ? " byte" : " bytes");
    if (packing_ == Packing::kWhenNeeded && !s_.packed) return;  // Compile packs it next
    if (s_.packed) {
      notes_.push_back({0, "the packed text is " + size + " too large for the two volumes"});
      return;
    }
    // A trial on a copy. Its packed setting is on, so a failure inside it takes the branch above
    // and does not start another trial.
    Manuscript packed = m_;
    packed.settings.packed = true;
    const CompileResult withPacking = Compile(packed);
    if (withPacking.blocks) {
      const std::size_t used = withPacking.blocks->volume1Used + withPacking.blocks->volume2Used;
      notes_.push_back({0, "the text is " + size + " too large; with @packed yes it would fit (" + std::to_string(used) +
                               " bytes of " + std::to_string(2 * layout::kVolumeSize) + ")"});
      return;
    }
    notes_.push_back({0, "the text is " + size + " too large, and still too large with @packed yes"});
    // The trial's notes may already name the largest sections; Compile looks for that note before
    // it adds its own.
    for (const Diagnostic& note : withPacking.notes) notes_.push_back(note);
  }

  // The one-character entries of text lines that begin with a marker byte:
  // that byte, and the characters 127..254 they hold (such a line cannot be
  // a literal line), in place of the weakest entries.
  bool SingleEntries(std::vector<std::string>& entries) {
    // Holds each character once, in the order met, so its length is the number of entries needed.
    std::string singles;
    const auto add = [&](char c) {
      if (singles.find(c) == std::string::npos) singles += c;
    };
    for (const auto* lines : {&m_.lines, &m_.menuPictureLines}) {
      for (const TextLine& line : *lines) {
        if (line.picture || !StartsWithMarker(line.bytes)) continue;
        add(line.bytes[0]);
        for (const char c : line.bytes) {
          if (line_format::IsDictionaryCode(static_cast<std::uint8_t>(c))) add(c);
        }
        // Tested after each such line, so that the refusal names the line that goes over the
        // limit. It also keeps the subtraction below from wrapping under zero.
        if (singles.size() > kPackEntries) {
          return Fail(Refuse(line.sourceLine, "the lines that begin with code 0 or 27 hold more different characters "
                                              "127 to 254 than the dictionary has entries for"));
        }
      }
    }
    // Gives way at the end of the list. If kPackEntries were 128, with 126 entries built and 5
    // single characters, 123 entries would stay and the 5 would take the last places.
    if (entries.size() + singles.size() > kPackEntries) entries.resize(kPackEntries - singles.size());
    for (const char c : singles) entries.emplace_back(1, c);
    return true;
  }

  // Text lines are at most 255 characters once decoded; picture lines have
  // been held to their width when they were read.
  bool FitsDecoded(const TextLine& line) {
    if (auto refused = LineLengthRefusal(line, kMaxDecodedLine)) return Fail(std::move(*refused));
    return true;
  }

  bool CommandFits(const TextLine& line) {
    if (auto refused = ProgramMarkerRefusal(line)) return Fail(std::move(*refused));
    return true;
  }

  // Puts the writer's answer for a line into words, at that line's source line; true only when the
  // line was stored.
  bool Added(WriteResult added, const TextLine& line) {
    switch (added) {
      case WriteResult::kOk: return true;
      case WriteResult::kVolumeOverflow:
        return Fail(Refuse(line.sourceLine, "the text does not fit in the two text volumes of 64512 bytes each"));
      case WriteResult::kTooManyLines:
        // LinesFit has counted the text lines alone; this limit takes in the menu picture's lines
        // too.
        return Fail(Refuse(line.sourceLine, Count(layout::kMaxLines, "lines, the menu picture's included")));
      default: return Fail(Refuse(line.sourceLine, std::string(Describe(added))));
    }
  }

  const Manuscript& m_;
  const authoring::Settings& s_;
  BlockWriter writer_;
  Diagnostic error_;
  std::vector<Diagnostic> lineRefusals_;  // of the lines that do not fit, when there are
  // Handed over only when the run fails, whereas warnings_ is handed over only when it succeeds.
  std::vector<Diagnostic> notes_;
  std::vector<Diagnostic> warnings_;
  std::size_t unpackedBytes_ = 0;
  Packing packing_;
  bool tooLarge_ = false;
};

}  // namespace

std::optional<Diagnostic> LineLengthRefusal(const TextLine& line, std::size_t limit) {
  if (line.picture) return std::nullopt;
  // Measured after tabs are widened: with a limit of 255, a line of 250 bytes with one tab counts
  // 249 + 8 = 257 and is refused, while exactly 255 passes.
  const std::size_t decoded = DecodedLength(line.bytes);
  if (decoded <= limit) return std::nullopt;
  return Refuse(line.sourceLine, "the line is " + std::to_string(decoded) + " characters long once decoded (a tab counts 8); at most " +
                                     std::to_string(limit) + " fit");
}

// A program marker's command within what the viewer runs: cut short, it
// would run another command than the one written.
std::optional<Diagnostic> ProgramMarkerRefusal(const TextLine& line) {
  if (line.picture || !line.bytes.starts_with(line_format::kProgramMarkerOpen)) return std::nullopt;
  std::string decoded;
  for (const char c : line.bytes) {
    if (static_cast<std::uint8_t>(c) == line_format::kTab) {
      // Tabs become spaces first, so that the fault check and the command's length both see the
      // decoded text: a tab inside a command takes 8 of the characters allowed.
      decoded.append(line_format::kTabWidth, ' ');
    } else {
      decoded.push_back(c);
    }
  }
  // A marker that hides its line, or names no program, is refused.
  if (std::string fault = MarkerFault(decoded); !fault.empty()) return Refuse(line.sourceLine, std::move(fault));
  const std::size_t length = MarkerCommand(decoded).size();
  if (length <= kMaxMarkerCommand) return std::nullopt;
  return Refuse(line.sourceLine, "the program marker's command is " + std::to_string(length) +
                                     " characters long; the viewer runs commands of at most " +
                                     std::to_string(kMaxMarkerCommand));
}

std::size_t DecodedWidth(const std::string& text) { return DecodedLength(text); }

bool NeedsLiteralLine(const std::string& text) {
  // One byte from 127 to 254 anywhere is enough to store the whole line literally, as it would be
  // expanded as a code otherwise. A text that itself begins with the literal marker needs a second
  // one in front, or its own first byte would be taken for the marker. Empty text needs none.
  return (!text.empty() && text[0] == kLiteralMarker) || HoldsCodeBytes(text);
}

std::string_view PackablePart(const std::string& text) {
  // The view points into text, so it must not outlive it. It is empty when the prefix covers the
  // whole text.
  return std::string_view(text).substr(ProtectedPrefix(text));
}

std::string PackLine(const std::string& text, const PackEncoder& encoder) {
  // Has to be tested before the literal case: a text that begins with byte 27 and holds byte 200
  // meets both conditions, but behind the literal marker the viewer would still take it for a
  // picture line. SingleEntries has put the entries for both bytes into the dictionary.
  if (StartsWithMarker(text)) {
    return static_cast<char>(encoder.SingleCode(static_cast<std::uint8_t>(text[0]))) + encoder.Pack(std::string_view(text).substr(1));
  }
  // The text follows the marker unchanged, so a literal line takes one byte more than its source.
  if (NeedsLiteralLine(text)) return kLiteralMarker + text;
  const std::size_t prefix = ProtectedPrefix(text);
  // "-C-hello" keeps its first 3 bytes and only "hello" goes through the encoder.
  return text.substr(0, prefix) + encoder.Pack(std::string_view(text).substr(prefix));
}

namespace {

// The source line of a document's warning: its line's, or 0 for the whole.
int SourceLineOf(const Manuscript& m, const Warning& warning) {
  if (warning.place != Warning::Place::kLine || warning.line < 1) return 0;
  const auto n = static_cast<std::size_t>(warning.line);
  if (n <= m.lines.size()) return m.lines[n - 1].sourceLine;
  const std::size_t picture = n - m.lines.size();
  return picture <= m.menuPictureLines.size() ? m.menuPictureLines[picture - 1].sourceLine : 0;
}

// The text lines wider than the screen, at their source lines, but for
// those the manuscript means to be wide; nullopt when none is left.
std::optional<Diagnostic> WideLinesDiagnostic(const Manuscript& m, const Document& d) {
  const WideLines wide = FindWideLines(d);
  std::vector<int> sourceLines;
  std::size_t widest = 0;
  for (std::size_t k = 0; k < wide.lines.size(); ++k) {
    const int n = wide.lines[k];
    const auto index = static_cast<std::size_t>(n) - 1;
    // Skipped before widest is updated, so that a line meant to be wide does not raise the width
    // the warning reports.
    if (index < m.lines.size() && m.lines[index].wideMeant) continue;
    widest = std::max(widest, wide.columns[k]);
    const int source = SourceLineOf(m, {Warning::Place::kLine, n, {}});
    // Neighbouring document lines can share a source line, which is then listed once. Only the
    // last number is compared, so repeats further apart would stay.
    if (sourceLines.empty() || sourceLines.back() != source) sourceLines.push_back(source);
  }
  if (sourceLines.empty()) return std::nullopt;
  // All wide lines share one warning, placed at the first of them.
  return Diagnostic{sourceLines.front(), WideLinesText(sourceLines, widest)};
}

}  // namespace

CompileResult Compile(const Manuscript& manuscript, Packing packing) {
  CompileResult result = Compilation(manuscript, packing).Run();
  // Only a refusal for size leads to the second try; another fault would remain with packing. The
  // second call has packed set and kAsWritten, so it cannot come back here.
  if (!result.blocks && result.tooLarge && packing == Packing::kWhenNeeded && !manuscript.settings.packed) {
    Manuscript packed = manuscript;
    packed.settings.packed = true;
    return Compile(packed, Packing::kAsWritten);
  }
  if (!result.blocks) {
    // The note is recognised by its opening words, so they have to stay in step with the text
    // LargestSectionsNote gives. It may have come in with the notes of TooLarge's packed trial.
    const bool noted = std::any_of(result.notes.begin(), result.notes.end(),
                                   [](const Diagnostic& note) { return note.reason.starts_with("the largest sections"); });
    if (result.tooLarge && !noted) {
      if (const auto note = LargestSectionsNote(manuscript)) result.notes.push_back(*note);
    }
    return result;
  }
  const LoadResult loaded = Document::Load(*result.blocks);
  if (!loaded.document) {
    // The writer keeps its blocks sound; this would be a fault of the tool.
    result.blocks.reset();
    result.error = {0, "the compiled document does not load: " + loaded.error};
    return result;
  }
  AddDocumentWarnings(manuscript, *loaded.document, result);
  return result;
}

void AddDocumentWarnings(const Manuscript& manuscript, const Document& document, CompileResult& result) {
  for (const Warning& warning : DocumentWarnings(document)) {
    // Added behind the warnings the compilation itself left, such as those for entries that lead
    // to no section.
    result.warnings.push_back({SourceLineOf(manuscript, warning), warning.text});
  }
  if (auto wide = WideLinesDiagnostic(manuscript, document)) result.warnings.push_back(std::move(*wide));
  std::stable_sort(result.warnings.begin(), result.warnings.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
}

}  // namespace selfdoc::authoring
