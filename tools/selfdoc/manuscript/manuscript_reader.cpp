/*
 * Turns the text of a manuscript into settings, lines and sections, or into the list of all that
 * was refused in it. ReadManuscript hands the text to a Reader, which splits it into lines and
 * offers each to the header until the first body line or @body ends that, then to the body. The
 * strings of settings and text lines pass through ParseMarkup, which yields stored bytes and
 * links, or an error with an offset that the Reader turns into a column. What one line leaves
 * behind (pending blanks, @wide, the menu picture, names seen) governs later ones, so lines must
 * be read in order.
 */
#include "selfdoc/manuscript/manuscript_reader.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "document/line_format.h"
#include "selfdoc/manuscript/closest_names.h"
#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/manuscript/directives.h"
#include "selfdoc/manuscript/markup.h"
#include "selfdoc/manuscript/picture_line.h"

namespace selfdoc::authoring {

namespace {

using line_format::kTab;

std::string Glyph(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// Why a code page 437 byte cannot stand in the text as its glyph, if it cannot.
// Asked of every character of the text, it words a message only for a refusal.
std::optional<std::string> RefusedGlyph(std::uint8_t b, char32_t c) {
  std::string_view why;
  if (IsAttributeControlByte(b)) {
    why = ", an attribute control byte; it cannot stand as a character";
  } else if (b == kTab) {
    why = ", the tab; write a tab character for a tab";
  } else if (b == line_format::kCarriageReturn) {
    why = ", which ends a stored line; it cannot stand as a character";
  } else if (b == line_format::kFormFeed) {
    why = ", the form feed, which the viewer shows as a blank; write {#12} for it";
  } else {
    return std::nullopt;
  }
  return Glyph(c) + " (" + CodePointName(c) + ") is code " + std::to_string(b) + std::string(why);
}

// Splits "name rest" after the "@": the name runs to the first blank, the
// argument is everything after that one blank, trailing blanks included.
std::pair<std::string_view, std::string_view> SplitDirective(std::string_view line) {
  // The line must begin with "@", which the callers have checked. Just one blank is dropped:
  // "@title  Two" gives "title" and " Two". A tab does not end the name.
  const std::string_view body = line.substr(1);
  const std::size_t blank = body.find(' ');
  if (blank == std::string_view::npos) return {body, {}};
  return {body.substr(0, blank), body.substr(blank + 1)};
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The words are views into text, so a refusal that is handed one of them can still find its column
// in the line.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  text = Trim(text);
  while (!text.empty()) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    words.push_back(text.substr(0, end));
    text = Trim(text.substr(end));
  }
  return words;
}

// A whole number in decimal or, with "0x", in hexadecimal, within [low, high].
std::optional<unsigned> ParseNumber(std::string_view word, unsigned low, unsigned high) {
  int base = 10;
  // A bare "0x" is too short for the prefix, stays decimal and is refused, because the parse stops
  // at the "x".
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  // from_chars stops at the first character that is no digit, so the end is compared too: "12a" is
  // refused, not read as 12. A number too large for unsigned comes back as an error, and a minus
  // sign is never taken.
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string RangeText(unsigned low, unsigned high) {
  return std::to_string(low) + " to " + std::to_string(high);
}

// One line of the manuscript file and its number (from 1).
struct SourceLine {
  std::string_view text;
  int number = 0;
};

// The manuscript's lines one at a time, CR LF read as LF.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : text_(text) {}

  std::optional<SourceLine> Next() {
    // A line feed at the very end starts no further line: "a\n" gives one line, "a\n\n" two. The
    // position may stand one past the end after a last line without a line feed, hence the >=.
    if (position_ >= text_.size()) return std::nullopt;
    std::size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(position_, end - position_);
    position_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return SourceLine{line, ++number_};
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  int number_ = 0;
};

// {link TARGET} opens a link at the next column, {/link} closes it after
// the last one; the error, if the markup is wrong.
std::string LinkMarkup(std::string_view name, const std::string& bytes, std::vector<TextLink>& links, bool& open,
                       TextEncoding encoding) {
  // The columns taken so far are the column of the last character, so a link opens one after it
  // and closes on it: in "ab{link 3}cd{/link}" the link opens after 2 columns and closes after 4,
  // and runs from 3 to 4.
  const int column = ColumnsOfText(bytes, encoding);
  if (name == kLinkClose) {
    if (!open) return "{/link} without a {link ...} before it";
    // Nothing written since the opening leaves column at firstColumn - 1. Markup that takes no
    // column counts as nothing here.
    if (column < links.back().firstColumn) return "the link shows no text: write it between {link ...} and {/link}";
    links.back().lastColumn = column;
    open = false;
    return {};
  }
  if (open) return "a link cannot stand inside another: close the first with {/link}";
  const std::string_view target = name.substr(kLinkOpen.size());
  if (target.empty()) return "{link} names no section or address";
  TextLink link;
  link.firstColumn = column + 1;
  // Digits alone name a section, anything else is an address, so "0" is refused as a section but
  // "0x5" is an address. The upper bound keeps the number within int. Whether such a section
  // exists is not asked here, since it may come later in the text.
  if (target.find_first_not_of("0123456789") == std::string_view::npos) {
    const auto number = ParseNumber(target, 1, 0x7FFFFFFF);
    if (!number) return "the section of {link " + std::string(target) + "} is a number from 1";
    link.section = static_cast<int>(*number);
  } else {
    for (const char c : target) {
      // Compared as a signed char, the bytes of a UTF-8 character above 0x7F would be negative and
      // pass for control characters.
      const auto b = static_cast<unsigned char>(c);
      if (b <= 0x20 || b == 0x7F) return "the address of {link ...} holds a blank or a control character";
    }
    link.address = std::string(target);
  }
  // While open is true the last element of links is the open link; its lastColumn stays 0 until
  // {/link} fills it in.
  links.push_back(std::move(link));
  open = true;
  return {};
}

// Appends the byte that {#N} or other markup names: in UTF-8 text a byte
// above 127 would not be UTF-8, so it stands for its code page 437 glyph.
void AppendMarkupByte(std::string& bytes, std::uint8_t b, bool utf8) {
  if (utf8 && b >= 0x80) {
    AppendUtf8(bytes, GlyphOf(b));
  } else {
    bytes.push_back(static_cast<char>(b));
  }
}

// Reads one manuscript, once: Run moves the results out of the members, so a Reader is not to be
// run again. It holds only a view of the text, which must outlive it.
class Reader {
 public:
  Reader(std::string_view text, const std::string& fileName, TextEncoding encoding) : text_(text), encoding_(encoding) {
    manuscript_.fileName = fileName;
    manuscript_.encoding = encoding;
  }

  // A refused line is left out and the reading goes on, so that every
  // refusal is told at once.
  ReadResult Run() {
    LineSplitter lines(text_);
    while (const std::optional<SourceLine> line = lines.Next()) {
      line_ = line->text;
      // The line that ends the header comes back as kNotOne and goes on to BodyLine in the same
      // round, so it is not lost. A wrong header line does not end the header.
      const HeaderLine header = inHeader_ ? TakeHeaderLine(line->text, line->number) : HeaderLine::kNotOne;
      if (header == HeaderLine::kWrong) Refused();
      if (header != HeaderLine::kNotOne) continue;
      if (!BodyLine(line->text, line->number)) Refused();
    }
    // One refusal is enough to withhold the whole manuscript, so a line that was left out can
    // never shift the line numbers of sections in a result that is used.
    if (errorCount_ > 0) {
      ReadResult failed = Failed();
      failed.outsideCp437 = std::move(outside_);
      return failed;
    }
    // Blank lines after the last setting, with no text after them, are part
    // of the header: the document has no lines.
    ReadResult result;
    result.manuscript = std::move(manuscript_);
    return result;
  }

 private:
  enum class HeaderLine { kTaken, kWrong, kNotOne };

  // A setting, a comment, a blank line or @body while the header lasts is
  // taken (or wrong there, error_ telling why). The first other line ends the
  // header, and the blank lines before it become text lines.
  HeaderLine TakeHeaderLine(std::string_view line, int lineNumber) {
    // Only a line without any character is blank here. One that holds just spaces is no header
    // line either, so it ends the header and becomes the first text after the pending blanks.
    if (line.empty()) {
      pendingBlanks_.push_back(lineNumber);
      return HeaderLine::kTaken;
    }
    if (IsHeaderLine(line)) {
      if (SplitDirective(line).first == directive::kBody) {
        // With @body the blank lines above it are dropped for good, while those after it are text
        // lines. This is how a document can begin with blank lines and still have spaced-out
        // settings.
        pendingBlanks_.clear();
        inHeader_ = false;
        return HeaderLine::kTaken;
      }
      return HeaderDirective(line, lineNumber) ? HeaderLine::kTaken : HeaderLine::kWrong;
    }
    inHeader_ = false;
    // All blank lines met in the header become text lines, those between two settings too, each
    // with its own source line. They go in before the ending line is read: after two blanks, a
    // first @section gets firstLine 3.
    for (const int blank : pendingBlanks_) manuscript_.lines.push_back({{}, blank});
    pendingBlanks_.clear();
    return HeaderLine::kNotOne;
  }

  // Settings and comments; the directives of the body end the header.
  static bool IsHeaderLine(std::string_view line) {
    // A lone "@" and a line that begins with "@@" belong to the body.
    if (line.size() < 2 || line[0] != '@' || line[1] == '@') return false;
    if (line[1] == '#') return true;  // a comment
    const std::string_view name = SplitDirective(line).first;
    // The table holds "section" but not "section:2", which would otherwise pass for an unknown
    // setting and be refused in the header.
    if (name.starts_with(std::string(directive::kSection) + kLevelSeparator)) return false;  // @section:N
    // An unknown name has no place, which differs from kBody, so it counts as a header line. A
    // misspelt setting is thus refused on its own, and the settings after it are still read as
    // settings.
    return PlaceOfDirective(name) != DirectivePlace::kBody;
  }

  // Where text and picture lines go: the manuscript, or after @menu-picture
  // the menu's picture.
  std::vector<TextLine>& Lines() {
    return manuscript_.menuPicture ? manuscript_.menuPictureLines : manuscript_.lines;
  }

  // A refusal of the line, at the part at begins with (a view into the
  // line; by default its start).
  bool Fail(int line, std::string reason, std::string_view at = {}) {
    // Always returns false, so that a caller can refuse and leave in one statement. The refusal
    // only waits in error_; it counts once Run calls Refused, before the next line can overwrite
    // it.
    error_ = {line, std::move(reason), ColumnOf(at)};
    return false;
  }
  void Refused() {
    // The count goes on when the list is full, so the total stays true even though only the first
    // refusals are kept.
    ++errorCount_;
    if (errors_.size() < kMaxKeptErrors) errors_.push_back(error_);
  }
  ReadResult Failed() {
    ReadResult result;
    // Needs at least one refusal, or front() has nothing to return; Run asks for this only when
    // errorCount_ is above 0.
    result.error = errors_.front();
    result.errors = std::move(errors_);
    result.errorCount = errorCount_;
    return result;
  }

  // The column, in characters from 1, where at begins in the line read.
  int ColumnOf(std::string_view at) const {
    // std::less_equal orders any two pointers, also those into different strings, for which a
    // plain <= has no specified result. A view that is null or lies outside the line gives column
    // 1.
    const std::less_equal<const char*> notAfter;
    if (at.data() == nullptr || !notAfter(line_.data(), at.data()) || !notAfter(at.data(), line_.data() + line_.size())) {
      return 1;
    }
    int column = 1;
    for (const char* p = line_.data(); p != at.data(); ++p) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. In "é=" the "="
      // is the third byte but stands in column 2.
      if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++column;
    }
    return column;
  }

  // The stored bytes of a setting's string.
  std::optional<std::string> SettingText(std::string_view text, int line) {
    // Controls are off, so tabs, links and named emphasis are refused in the string of a setting,
    // a menu entry or @page-break.
    MarkupResult parsed = ParseMarkup(text, false, encoding_);
    if (!parsed.bytes) {
      Fail(line, parsed.error, text.substr(parsed.errorOffset));
      // Must follow Fail: the note copies its line and column from error_.
      NoteOutside(parsed);
      return std::nullopt;
    }
    return parsed.bytes;
  }

  // A character refused as outside code page 437, where the refusal is.
  void NoteOutside(const MarkupResult& parsed) {
    if (!parsed.outsideCp437 || outside_.size() >= kMaxKeptErrors) return;
    std::string named;
    AppendUtf8(named, *parsed.outsideCp437);
    outside_.push_back({error_.line, named + " (" + CodePointName(*parsed.outsideCp437) + ")", error_.column});
  }

  bool Once(std::string_view name, int line) {
    // emplace leaves an existing entry alone, so the message names the first line even at the
    // third use. A name counts as seen before its argument is read, so a repeat is refused also
    // when the first one was itself wrong.
    const auto [it, fresh] = seen_.emplace(std::string(name), line);
    if (!fresh) return Fail(line, "@" + std::string(name) + " is given twice (first on line " + std::to_string(it->second) + ")");
    return true;
  }

  // Sets out only on success. The word must be a view into the current line for the refusal to
  // point at it.
  bool Number(std::string_view word, unsigned low, unsigned high, std::string_view what, int line, unsigned& out) {
    const auto value = ParseNumber(word, low, high);
    if (!value) {
      return Fail(line, std::string(what) + " must be a number from " + RangeText(low, high) + ", not \"" + std::string(word) + "\"", word);
    }
    out = *value;
    return true;
  }

  // A setting of one byte-sized number in low..high.
  bool ByteNumber(std::string_view argument, unsigned low, unsigned high, std::string_view what, int line,
                  std::uint8_t& out) {
    // high must not exceed 255, or the cast below would cut the number.
    unsigned value = 0;
    if (!Number(Trim(argument), low, high, what, line, value)) return false;
    out = static_cast<std::uint8_t>(value);
    return true;
  }

  bool Attributes(std::string_view argument, std::string_view name, std::vector<std::uint8_t*> targets, int line) {
    const auto words = Words(argument);
    if (words.size() != targets.size()) {
      return Fail(line, "@" + std::string(name) + " takes " + std::to_string(targets.size()) + " colour attributes", argument);
    }
    // Values are stored as they are read, so a bad third word leaves the first two changed. That
    // has no effect outside, as the refusal keeps the manuscript from being returned.
    for (std::size_t i = 0; i < words.size(); ++i) {
      unsigned value = 0;
      if (!Number(words[i], 0, 255, "a colour attribute", line, value)) return false;
      *targets[i] = static_cast<std::uint8_t>(value);
    }
    return true;
  }

  // What each setting does with its argument.
  using SettingReader = bool (Reader::*)(std::string_view name, std::string_view argument, int line);
  struct SettingEntry {
    std::string_view name;
    SettingReader read;
  };

  bool HeaderDirective(std::string_view line, int lineNumber) {
    // Must name every directive that directives.h places as a setting. One without an entry here
    // would fall through the loop and be refused in the header as a setting out of place.
    static constexpr SettingEntry kSettings[] = {
        {directive::kTitle, &Reader::TextSetting},
        {directive::kBanner, &Reader::TextSetting},
        {directive::kInfo, &Reader::TextSetting},
        {directive::kColourScheme, &Reader::ColourScheme},
        {directive::kOwnColours, &Reader::OwnColours},
        {directive::kMenuColours, &Reader::MenuColours},
        {directive::kLeftMargin, &Reader::LeftMargin},
        {directive::kMenuStyle, &Reader::MenuStyle},
        {directive::kOutput, &Reader::Output},
        {directive::kPageBreak, &Reader::PageBreak},
        {directive::kPacked, &Reader::Packed},
    };
    if (line[1] == '#') return true;
    const auto [name, argument] = SplitDirective(line);
    if (!IsSetting(name)) return UnknownDirective(name, lineNumber);
    // Counted before the argument is read. @banner and @info are exempt and add a line each time.
    if (PlaceOfDirective(name) != DirectivePlace::kRepeatedSetting && !Once(name, lineNumber)) return false;
    for (const SettingEntry& entry : kSettings) {
      if (entry.name == name) return (this->*entry.read)(name, argument, lineNumber);
    }
    return UnknownDirective(name, lineNumber);
  }

  // @title, @banner and @info: a string in the markup of settings.
  bool TextSetting(std::string_view name, std::string_view argument, int lineNumber) {
    Settings& s = manuscript_.settings;
    auto bytes = SettingText(argument, lineNumber);
    if (!bytes) return false;
    SourceText item{std::move(*bytes), lineNumber};
    if (name == directive::kTitle) s.title = std::move(item);
    if (name == directive::kBanner) s.bannerLines.push_back(std::move(item));
    if (name == directive::kInfo) s.infoLines.push_back(std::move(item));
    return true;
  }

  bool ColourScheme(std::string_view, std::string_view argument, int lineNumber) {
    return ByteNumber(argument, 0, 18, "the colour scheme", lineNumber, manuscript_.settings.colourScheme);
  }

  bool OwnColours(std::string_view name, std::string_view argument, int lineNumber) {
    Settings& s = manuscript_.settings;
    // The targets stand in the order of the words: "@own-colours 0x07 0x0E 0x0A 0x0F 0x70" writes
    // the defaults of Settings again.
    return Attributes(argument, name,
                      {&s.ownTextAttr, &s.ownEmphasisAttr1, &s.ownEmphasisAttr2, &s.ownEmphasisAttr3, &s.ownStatusAttr},
                      lineNumber);
  }

  bool MenuColours(std::string_view name, std::string_view argument, int lineNumber) {
    Settings& s = manuscript_.settings;
    return Attributes(argument, name, {&s.customMenuAttr, &s.customMenuHighlightAttr}, lineNumber);
  }

  bool LeftMargin(std::string_view, std::string_view argument, int lineNumber) {
    return ByteNumber(argument, 0, 80, "the left margin", lineNumber, manuscript_.settings.leftMargin);
  }

  bool MenuStyle(std::string_view, std::string_view argument, int lineNumber) {
    return ByteNumber(argument, 0, 255, "the menu style", lineNumber, manuscript_.settings.menuStyle);
  }

  bool PageBreak(std::string_view, std::string_view argument, int lineNumber) {
    auto bytes = SettingText(argument, lineNumber);
    if (!bytes) return false;
    // Counts stored bytes after the markup is resolved: "{{" is one, a missing argument none. The
    // argument is not trimmed, so a blank can be the character.
    if (bytes->size() != 1) {
      if (encoding_ == TextEncoding::kUtf8 && !bytes->empty() && static_cast<unsigned char>((*bytes)[0]) >= 0x80) {
        return Fail(lineNumber, "@page-break takes one character of ASCII or code page 437 in a UTF-8 document", argument);
      }
      return Fail(lineNumber, "@page-break takes one character", argument);
    }
    manuscript_.settings.hiddenChar = static_cast<std::uint8_t>((*bytes)[0]);
    return true;
  }

  bool Packed(std::string_view, std::string_view argument, int lineNumber) {
    const std::string_view word = Trim(argument);
    if (word != "yes" && word != "no") return Fail(lineNumber, "@packed takes \"yes\" or \"no\"", argument);
    manuscript_.settings.packed = word == "yes";
    return true;
  }

  bool Output(std::string_view, std::string_view argument, int lineNumber) {
    Settings& s = manuscript_.settings;
    const auto words = Words(argument);
    // Without a word kind is empty, matches nothing, and ends in the general refusal below.
    const std::string_view kind = words.empty() ? std::string_view() : words[0];
    if (kind == "marked") {
      unsigned value = 0;
      if (words.size() != 2) return Fail(lineNumber, "@output marked takes the largest block in lines", argument);
      // 0 acts as 1: the viewer always lets one line be marked.
      if (!Number(words[1], 0, 65535, "the largest marked block", lineNumber, value)) return false;
      s.outputPermission = OutputPermission::kMarked;
      s.maxMarkedLines = static_cast<std::uint16_t>(value);
      return true;
    }
    if (words.size() != 1 || (kind != "none" && kind != "print" && kind != "file")) {
      return Fail(lineNumber, "@output takes none, print, file or marked N", argument);
    }
    s.outputPermission = kind == "none" ? OutputPermission::kNone
                         : kind == "print" ? OutputPermission::kPrint
                                           : OutputPermission::kFile;
    return true;
  }

  bool UnknownDirective(std::string_view name, int lineNumber) {
    // Names that exist but stand in the wrong place get their own message; @body comes here when
    // the header has already ended.
    if (name == directive::kBody || name == directive::kSection) {
      return Fail(lineNumber, "@" + std::string(name) + " cannot stand here");
    }
    if (IsSetting(name)) {
      return Fail(lineNumber, "@" + std::string(name) + " is a setting; settings belong in the header, before the first text line");
    }
    return Fail(lineNumber, "unknown directive @" + std::string(name) + NearDirectives(name));
  }

  // " (did you mean @title?)" for a slip of a directive's name.
  static std::string NearDirectives(std::string_view name) {
    std::vector<std::string_view> names;
    for (const DirectiveEntry& entry : kDirectives) names.push_back(entry.name);
    // @include is not in kDirectives, as it is replaced before the reading, but a slip such as
    // "@inclued" should still lead to it.
    names.push_back(directive::kInclude);
    return DidYouMean(name, names, "@");
  }

  bool BodyLine(std::string_view line, int lineNumber) {
    if (line.size() >= 2 && line[0] == '@' && line[1] == '@') {
      // The shortened view still lies in the line, so columns in a refusal count the first "@"
      // too.
      return TextLineOf(line.substr(1), lineNumber);  // "@@" writes a text line that begins with "@"
    }
    // A lone "@" comes here as well and is refused as a directive without a name.
    if (!line.empty() && line[0] == '@') return BodyDirective(line, lineNumber);
    return TextLineOf(line, lineNumber);
  }

  bool BodyDirective(std::string_view line, int lineNumber) {
    if (line.size() >= 2 && line[1] == '#') return true;
    const auto [name, argument] = SplitDirective(line);
    if (name == directive::kPicture || name == directive::kPictureChars) {
      return AddPictureLine(argument, name == directive::kPicture, lineNumber);
    }
    if (name == directive::kMenuPicture) return MenuPicture(argument, lineNumber);
    if (name == directive::kMenuEntry) return MenuEntry(argument, lineNumber);
    if (name == directive::kWide) return Wide(argument, lineNumber);
    if (name.starts_with(std::string(directive::kSection) + kLevelSeparator)) return LevelledSection(name, argument, lineNumber);
    if (name != directive::kSection) return UnknownDirective(name, lineNumber);
    // The argument is empty both for "@section" and for "@section " with a blank after it, so the
    // length of the line decides: the first has no menu entry, the second an empty one.
    return Section(line.size() > std::string_view("@section").size(), argument, lineNumber);
  }

  // @section:N ENTRY: a section whose entry stands at level N of the table
  // of contents.
  bool LevelledSection(std::string_view name, std::string_view argument, int lineNumber) {
    // Skips "section" and the separator, so "section:2" leaves "2".
    const std::string_view word = name.substr(directive::kSection.size() + 1);
    unsigned level = 0;
    if (!Number(word, 1, kMaxSectionLevel, "the level of @section:N", lineNumber, level)) return false;
    if (argument.empty()) return Fail(lineNumber, "@section:" + std::string(word) + " needs its menu entry: a level belongs to an entry");
    if (!Section(true, argument, lineNumber)) return false;
    // The level can be set only now: Section has just appended the section, and back() is that
    // one. A refusal above returns before this, so it never touches an earlier section.
    manuscript_.sections.back().level = static_cast<int>(level);
    return true;
  }

  // withEntry: the directive gives the menu entry (it has an argument).
  bool Section(bool withEntry, std::string_view argument, int lineNumber) {
    if (manuscript_.menuPicture) {
      return Fail(lineNumber, "@section cannot stand in the menu picture, which runs from @menu-picture to the end of the file");
    }
    if (!manuscript_.entriesWithoutSection.empty()) {
      return Fail(lineNumber, "@section cannot follow @menu-entry: the entries without a section come after every section");
    }
    SectionStart section;
    // Points at the line that comes next: after 10 text lines the section begins at 11. Two
    // sections with no line between them share a number, and one at the end of the text points
    // past the last line.
    section.firstLine = static_cast<int>(manuscript_.lines.size()) + 1;
    section.sourceLine = lineNumber;
    if (withEntry) {
      auto bytes = SettingText(argument, lineNumber);
      if (!bytes) return false;
      section.menuEntry = std::move(*bytes);
    }
    manuscript_.sections.push_back(std::move(section));
    return true;
  }

  bool TextLineOf(std::string_view line, int lineNumber) {
    MarkupResult parsed = ParseMarkup(line, true, encoding_);
    if (!parsed.bytes) {
      Fail(lineNumber, parsed.error, line.substr(parsed.errorOffset));
      NoteOutside(parsed);
      return false;
    }
    // The packed setting is final by now, since a setting after the header is refused.
    const std::string& bytes = *parsed.bytes;
    // Packed, such a line is stored behind a dictionary code.
    if (!bytes.empty() && line_format::IsPictureMarker(static_cast<std::uint8_t>(bytes[0])) &&
        !manuscript_.settings.packed) {
      return Fail(lineNumber, "a text line cannot begin with code " + std::to_string(static_cast<unsigned char>(bytes[0])) +
                                  ": the viewer would read it as a picture line");
    }
    Lines().push_back({bytes, lineNumber, false, wideNext_, std::move(parsed.links)});
    // Only an accepted text line uses up @wide. Picture lines, comments and sections in between
    // leave it waiting for the next text line.
    wideNext_ = false;
    return true;
  }

  // @wide: the next text line may go past the screen's edge unwarned.
  bool Wide(std::string_view argument, int lineNumber) {
    if (!argument.empty()) return Fail(lineNumber, "@wide takes no argument; the wide line follows it", argument);
    wideNext_ = true;
    return true;
  }

  bool AddPictureLine(std::string_view argument, bool withAttributes, int lineNumber) {
    // The encoding is not passed on: a picture's runs are read the same way in a UTF-8 manuscript.
    // withAttributes is what tells @picture from @picture-chars.
    PictureParse parsed = ParsePictureRuns(argument, withAttributes);
    if (!parsed.line) return Fail(lineNumber, parsed.error, argument);
    Lines().push_back({EncodePictureLine(*parsed.line), lineNumber, true});
    return true;
  }

  bool MenuEntry(std::string_view argument, int lineNumber) {
    if (manuscript_.menuPicture) {
      return Fail(lineNumber, "@menu-entry cannot stand in the menu picture, which runs from @menu-picture to the end of the file");
    }
    auto bytes = SettingText(argument, lineNumber);
    if (!bytes) return false;
    // From the first such entry on, Section refuses any further @section, which keeps the entries
    // that lead nowhere behind all others.
    manuscript_.entriesWithoutSection.push_back({std::move(*bytes), lineNumber});
    return true;
  }

  bool MenuPicture(std::string_view argument, int lineNumber) {
    if (!Trim(argument).empty()) return Fail(lineNumber, "@menu-picture takes no argument; the picture's lines follow it", argument);
    if (!Once(directive::kMenuPicture, lineNumber)) return false;
    // Nothing sets this back: from here Lines() gives the menu's picture, and @section and
    // @menu-entry are refused to the end of the file.
    manuscript_.menuPicture = true;
    return true;
  }

  std::string_view text_;
  TextEncoding encoding_;
  Manuscript manuscript_;
  // Goes from true to false once and never back.
  bool inHeader_ = true;
  bool wideNext_ = false;  // @wide stood before the next text line
  std::vector<int> pendingBlanks_;  // blank lines in the header, body lines unless @body follows
  // The line on which each directive that may stand only once was first met, @menu-picture
  // included.
  std::map<std::string, int> seen_;
  std::string_view line_;  // the line being read
  // The latest refusal, set by Fail and copied away by Refused.
  Diagnostic error_;
  std::vector<Diagnostic> errors_;
  std::size_t errorCount_ = 0;
  std::vector<Diagnostic> outside_;  // characters refused as outside code page 437
};

}  // namespace

// Turns one line or setting string into stored bytes. allowControls is true for text lines, where
// tabs, links and emphasis may stand. The result has bytes only on success, which is what callers
// test; otherwise it has an error and the offset in text where the fault begins.
MarkupResult ParseMarkup(std::string_view text, bool allowControls, TextEncoding encoding) {
  const bool utf8 = encoding == TextEncoding::kUtf8;
  MarkupResult result;
  std::string bytes;
  std::vector<TextLink> links;
  bool openLink = false;
  std::size_t position = 0;
  // A refusal of the part of the text that begins at offset.
  const auto refuse = [&](std::string error, std::size_t offset) {
    result.error = std::move(error);
    result.errorOffset = offset;
    return result;
  };
  while (position < text.size()) {
    const char first = text[position];
    if (first == kMarkupOpen) {
      // Tested before the search for "}", so that a doubled brace never opens markup: "{{b}" is
      // stored as "{b}", the closing brace being an ordinary character.
      if (position + 1 < text.size() && text[position + 1] == kMarkupOpen) {
        bytes.push_back(kMarkupOpen);
        position += 2;
        continue;
      }
      const std::size_t close = text.find('}', position);
      if (close == std::string_view::npos) {
        return refuse("markup \"{\" without its \"}\" (write {{ for a brace)", position);
      }
      const std::string_view name = text.substr(position + 1, close - position - 1);
      if (name.starts_with(kLinkOpen) || name == kLinkClose) {
        if (!allowControls) return refuse("link markup {" + std::string(name) + "} works only in text lines", position);
        // Gets the bytes stored so far, from which it works out the link's columns; a link itself
        // adds none.
        if (std::string error = LinkMarkup(name, bytes, links, openLink, encoding); !error.empty()) return refuse(std::move(error), position);
        position = close + 1;
        continue;
      }
      const auto byte = ByteForMarkup(name);
      // A carriage return would cut the stored line in two. In a setting's string the same markup
      // is let through.
      if (byte && allowControls && *byte == line_format::kCarriageReturn) {
        return refuse("{" + std::string(name) + "} is code 13, which ends a stored line; it cannot stand in a text line", position);
      }
      if (!byte) {
        return refuse("unknown markup {" + std::string(name) + "} (write {{ for a brace)", position);
      }
      // Only the named emphasis is refused in a setting. The same byte given by its number passes,
      // as the writer then asks for the character and not for the effect.
      if (!allowControls && IsAttributeControlByte(*byte) && name[0] != kByteMarkup) {
        return refuse("emphasis markup {" + std::string(name) + "} works only in text lines", position);
      }
      AppendMarkupByte(bytes, *byte, utf8);
      position = close + 1;
      continue;
    }
    // NextUtf8 moves position past the character, so its beginning is kept for the refusals below.
    const std::size_t start = position;
    const auto c = NextUtf8(text, position);
    if (!c) {
      return refuse("malformed UTF-8 (byte " + std::to_string(static_cast<unsigned char>(text[start])) + ")", start);
    }
    // Must come before the test for control characters, which would refuse the tab. It is stored
    // as the same single byte in both encodings.
    if (*c == '\t') {
      if (!allowControls) {
        return refuse("a tab works only in text lines", start);
      }
      bytes.push_back(static_cast<char>(kTab));
      continue;
    }
    // A carriage return inside a line ends up here too, as the splitter removes just one at the
    // end.
    if (*c < 0x20 || *c == 0x7F) {
      return refuse("control character " + CodePointName(*c) + " in the manuscript; write characters as their code page 437 glyphs", start);
    }
    if (utf8) AppendUtf8(bytes, *c);  // every character as written
    if (utf8) continue;
    // For example "é" becomes the one byte 130, while "€" has no byte in the code page and is
    // refused.
    const auto byte = UnicodeToCp437(*c);
    if (!byte) {
      // Set before refuse, which returns a copy of result as it stands at that moment.
      result.outsideCp437 = *c;
      return refuse("character " + Glyph(*c) + " (" + CodePointName(*c) + ") is not in code page 437", start);
    }
    // A setting's text is drawn as it stands: every glyph is its byte there.
    if (auto refused = RefusedGlyph(*byte, *c); refused && allowControls) {
      return refuse(*refused, start);
    }
    bytes.push_back(static_cast<char>(*byte));
  }
  // A link cannot run on into the next line. The offset is the end of the text, so the column
  // reported is the one after its last character.
  if (openLink) return refuse("{link ...} without its {/link} in the line", text.size());
  result.bytes = std::move(bytes);
  result.links = std::move(links);
  return result;
}

// The column is not part of the text; a caller that wants it takes it from the diagnostic.
std::string FormatDiagnostic(const std::string& fileName, const Diagnostic& diagnostic) {
  if (diagnostic.line <= 0) return fileName + ": " + diagnostic.reason;
  return fileName + ":" + std::to_string(diagnostic.line) + ": " + diagnostic.reason;
}

ReadResult ReadManuscript(std::string_view text, const std::string& fileName, TextEncoding encoding) {
  // An editor's byte-order mark is no character of the first line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would hide an "@" at the start of the first line and so end the header
  // there. The result owns its strings, so text need only last for this call.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return Reader(text, fileName, encoding).Run();
}

}  // namespace selfdoc::authoring
