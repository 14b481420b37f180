/*
 * Turns a manuscript into version-2 document content by running five checking and copying steps in
 * a fixed order. Each step reads the manuscript and fills one shared content object, and a step
 * that fails stops those after it. The order matters: stray menu entries are judged by the
 * sections already stored, and links by the final number of sections. The early steps stop at
 * their first error, while the line and link steps gather errors so that an author sees many at
 * once. Content and warnings reach the result only when all the steps succeed.
 */
#include "selfdoc/compile/content_compiler.h"

#include <string>
#include <utility>

#include "document/line_format.h"
#include "document/payload_v2.h"
#include "selfdoc/manuscript/markup.h"

namespace selfdoc::authoring {

namespace {

// One compilation of one manuscript. Run moves the members out into its result, so an object
// serves for a single call.
class ContentCompilation {
 public:
  explicit ContentCompilation(const Manuscript& manuscript) : m_(manuscript), s_(manuscript.settings) {}

  CompileResult Run() {
    CompileResult result;
    result.formatVersion = 2;
    // The && chain stops at the first failed step, so errors_ holds the errors of one step only.
    const bool done = Settings() && Sections() && EntriesWithoutSection() && Lines() && Links();
    if (!done) {
      // A step returns false only after Fail has recorded something, so front() has an element. It
      // is copied before the list is moved away.
      result.error = errors_.front();
      result.errors = std::move(errors_);
      return result;
    }
    result.warnings = std::move(warnings_);
    result.content = std::move(c_);
    return result;
  }

 private:
  // Always returns false, so a check can record its error and leave in one statement; Lines and
  // Links ignore the result in order to go on.
  bool Fail(Diagnostic d) {
    errors_.push_back(std::move(d));
    return false;
  }

  // A string within what a version-2 document stores.
  bool Fits(const std::string& text, int sourceLine, const char* what) {
    if (text.size() <= kMaxVersion2String) return true;
    return Fail({sourceLine, std::string(what) + " is " + std::to_string(text.size()) + " characters long; at most " +
                                 std::to_string(kMaxVersion2String) + " fit"});
  }

  bool Settings() {
    c_.encoding = m_.encoding;
    c_.leftMargin = s_.leftMargin;
    c_.colourScheme = s_.colourScheme;
    c_.ownStatusAttr = s_.ownStatusAttr;
    c_.ownTextAttr = s_.ownTextAttr;
    c_.ownEmphasisAttr1 = s_.ownEmphasisAttr1;
    c_.ownEmphasisAttr2 = s_.ownEmphasisAttr2;
    c_.ownEmphasisAttr3 = s_.ownEmphasisAttr3;
    c_.customMenuAttr = s_.customMenuAttr;
    c_.customMenuHighlightAttr = s_.customMenuHighlightAttr;
    c_.menuStyle = s_.menuStyle;
    c_.storedOutputPermission = static_cast<std::uint8_t>(s_.outputPermission);
    c_.hiddenChar = s_.hiddenChar;
    c_.maxMarkedLines = s_.maxMarkedLines;
    c_.title = s_.title.bytes;
    if (!Fits(s_.title.bytes, s_.title.sourceLine, "the title")) return false;
    for (const SourceText& line : s_.bannerLines) {
      if (!Fits(line.bytes, line.sourceLine, "the banner line")) return false;
      c_.bannerLines.push_back(line.bytes);
    }
    for (const SourceText& line : s_.infoLines) {
      if (!Fits(line.bytes, line.sourceLine, "the information line")) return false;
      c_.infoLines.push_back(line.bytes);
    }
    return true;
  }

  // The classic rules of entries and sections hold: entry i leads to
  // section i, and a section has lines.
  bool Sections() {
    bool entriesEnded = false;
    const int lineCount = static_cast<int>(m_.lines.size());
    int previousLevel = 0;
    for (std::size_t i = 0; i < m_.sections.size(); ++i) {
      const SectionStart& section = m_.sections[i];
      const bool empty = section.firstLine > lineCount ||
                         (i + 1 < m_.sections.size() && m_.sections[i + 1].firstLine == section.firstLine);
      if (empty) return Fail({section.sourceLine, "the section has no text lines"});
      if (section.menuEntry) {
        if (entriesEnded) {
          return Fail({section.sourceLine, "a section with a menu entry after one without: menu entry i leads to section i"});
        }
        // previousLevel starts at 0, so the first entry cannot be deeper than level 1. Levels 1,
        // 2, 3, 1 pass, since going back up is free, but 1 then 3 fails because 3 > 1 + 1.
        if (section.level > previousLevel + 1) {
          return Fail({section.sourceLine, "the entry is at level " + std::to_string(section.level) + " under one at level " +
                                               std::to_string(previousLevel) + ": a level is at most one below the entry before it"});
        }
        previousLevel = section.level;
        if (!Fits(*section.menuEntry, section.sourceLine, "the menu entry")) return false;
        c_.menuEntries.push_back({*section.menuEntry, section.level});
      } else {
        // From here on no section may have an entry, which keeps the entries matched with the
        // leading sections: there are never more entries than sections when this step ends.
        entriesEnded = true;
      }
      // Stored for sections without an entry too, since links count them all.
      c_.sectionStarts.push_back(section.firstLine);
    }
    return true;
  }

  bool EntriesWithoutSection() {
    for (const SourceText& entry : m_.entriesWithoutSection) {
      // With three sections of which two have entries, a further entry would be the third and so
      // lead to section 3. Only the first pass can fail here: once one entry is added, entries
      // outnumber sections.
      if (c_.sectionStarts.size() > c_.menuEntries.size()) {
        return Fail({entry.sourceLine, "@menu-entry after a section without a menu entry: menu entry " +
                                           std::to_string(c_.menuEntries.size() + 1) + " would lead to section " +
                                           std::to_string(c_.menuEntries.size() + 1)});
      }
      if (!Fits(entry.bytes, entry.sourceLine, "the menu entry")) return false;
      c_.menuEntries.push_back({entry.bytes, 1});
      warnings_.push_back({entry.sourceLine, "the menu entry leads to no section"});
    }
    return true;
  }

  // Every line too long, or whose command is wrong, is refused at once.
  bool Lines() {
    // Each line counts one byte more than its text, so three lines of 10 bytes take 33 and an
    // empty line takes 1.
    std::size_t bytes = 0;
    for (const auto* lines : {&m_.lines, &m_.menuPictureLines}) {
      for (const TextLine& line : *lines) bytes += line.bytes.size() + 1;
    }
    const std::size_t count = m_.lines.size() + m_.menuPictureLines.size();
    if (count > kMaxVersion2Lines) {
      // Finds the first line past the limit, counting the menu picture's lines after the text's.
      // If the text is two lines short of the limit, that is the picture's line at index 2.
      const TextLine& over = kMaxVersion2Lines < m_.lines.size() ? m_.lines[kMaxVersion2Lines]
                                                                 : m_.menuPictureLines[kMaxVersion2Lines - m_.lines.size()];
      return Fail({over.sourceLine, "more than " + std::to_string(kMaxVersion2Lines) + " lines, the menu picture's included"});
    }
    if (bytes > kMaxVersion2TextBytes) {
      return Fail({0, "the text takes " + std::to_string(bytes) + " bytes; a document holds at most " +
                          std::to_string(kMaxVersion2TextBytes)});
    }
    for (const auto* lines : {&m_.lines, &m_.menuPictureLines}) {
      for (const TextLine& line : *lines) {
        // The result of Fail is dropped on purpose here and below, so one pass reports the
        // refusals of all lines.
        if (auto refused = LineLengthRefusal(line, kMaxVersion2Line)) Fail(std::move(*refused));
        // Comparing the list's address tells text lines from menu picture lines, which are not
        // checked for program markers.
        if (lines == &m_.lines) {
          if (auto refused = ProgramMarkerRefusal(line)) Fail(std::move(*refused));
        }
        // Unpacked, nothing can stand in for a picture marker's byte.
        if (!line.picture && !line.bytes.empty() && line_format::IsPictureMarker(static_cast<std::uint8_t>(line.bytes[0]))) {
          Fail({line.sourceLine, "a text line cannot begin with code " +
                                     std::to_string(static_cast<unsigned char>(line.bytes[0])) +
                                     ": a version-2 document, never packed, would read it as a picture line"});
        }
      }
    }
    // Nothing is stored until every line has passed.
    if (!errors_.empty()) return false;
    c_.lines.Reserve(m_.lines.size(), bytes);
    for (const TextLine& line : m_.lines) c_.lines.Add(line.bytes);
    c_.menuPicture = m_.menuPicture;
    for (const TextLine& line : m_.menuPictureLines) c_.menuPictureLines.Add(line.bytes);
    return true;
  }

  // Links lead to a section there is, over columns the line has.
  bool Links() {
    int stored = 0;
    for (const auto* lines : {&m_.lines, &m_.menuPictureLines}) {
      for (const TextLine& line : *lines) {
        // Numbers lines from 1 across both lists, links or not: after 100 text lines, the menu
        // picture's first line is 101. Links are stored under this number, so it must advance for
        // every line.
        ++stored;
        for (const TextLink& link : line.links) {
          if (link.section > static_cast<int>(c_.sectionStarts.size())) {
            Fail({line.sourceLine, "the link leads to section " + std::to_string(link.section) + "; the document has " +
                                       std::to_string(c_.sectionStarts.size())});
            continue;
          }
          // Fits has already recorded the error, so the loop only moves on to the next link.
          if (!Fits(link.address, line.sourceLine, "the link's address")) continue;
          // Columns count from 1 and the last one is included. They are measured in the
          // manuscript's encoding, not in bytes: on a line of 10 columns, 8 to 10 passes and 8 to
          // 11 is refused.
          if (link.firstColumn < 1 || link.lastColumn < link.firstColumn ||
              link.lastColumn > ColumnsOfText(line.bytes, m_.encoding)) {
            Fail({line.sourceLine, "the link's columns lie outside its line"});
            continue;
          }
          c_.links.push_back({stored, link.firstColumn, link.lastColumn, link.section, link.address});
        }
      }
    }
    // errors_ was empty when this step began, so this reports on the links alone.
    return errors_.empty();
  }

  // Held by reference, so the manuscript must outlive the compilation.
  const Manuscript& m_;
  // The namespace is spelled out because the method Settings hides the type's name inside the
  // class.
  const authoring::Settings& s_;
  DocumentContent c_;
  std::vector<Diagnostic> errors_;
  std::vector<Diagnostic> warnings_;
};

}  // namespace

CompileResult CompileContent(const Manuscript& manuscript) { return ContentCompilation(manuscript).Run(); }

}  // namespace selfdoc::authoring

namespace selfdoc::authoring {
// Breaks the build if the limits drift apart. Strings must match the payload's limit exactly,
// while the longest line must stay strictly below the payload's.
static_assert(kMaxVersion2String == v2::kMaxStringBytes && kMaxVersion2Line < v2::kMaxLineBytes,
              "the tool's version-2 limits are those the payload stores");
}  // namespace selfdoc::authoring
