#pragma once
// A manuscript as read from its source file: the document settings and the
// body, every item with the source line it came from, so that whatever is
// refused later can be reported as FILE:LINE. Text is held as stored, attribute
// control bytes and tabs included: code page 437 bytes, or, in a manuscript
// read as UTF-8 (encoding), its characters in UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/output_permission.h"
#include "document/text_encoding.h"

namespace selfdoc::authoring {

// The output permission (document/output_permission.h) is named in the
// manuscript as the document stores it.

struct SourceText {
  std::string bytes;  // code page 437
  int sourceLine = 0;
};

// A span of a text line that leads to a section or to an outside address
// (a version-2 document keeps it). Columns are those the line's characters
// take on screen, from 1: a tab takes 8, an attribute control byte none.
struct TextLink {
  int firstColumn = 0;
  int lastColumn = 0;   // inclusive
  int section = 0;      // 1..sections; 0 for an address
  std::string address;  // when section is 0
};

struct TextLine {
  // A text line: code page 437, attribute control bytes and tabs as stored.
  // A picture line: its stored bytes, marker and escapes included; never
  // packed.
  std::string bytes;
  int sourceLine = 0;
  bool picture = false;
  // Meant to be wider than the screen (@wide): build does not warn of it.
  bool wideMeant = false;
  std::vector<TextLink> links = {};  // by first column
};

struct SectionStart {
  int firstLine = 0;                // 1-based number of the section's first text line
  std::optional<std::string> menuEntry;  // code page 437; absent: a section without an entry
  int sourceLine = 0;
  int level = 1;  // in the table of contents, 1..kMaxSectionLevel (a version-2 document keeps it)
};

inline constexpr int kMaxSectionLevel = 6;

// Settings and their defaults. The colours default to colour scheme 0's, so
// a document that switches to scheme 1 without naming its colours still reads.
struct Settings {
  SourceText title;
  std::uint8_t colourScheme = 0;
  std::uint8_t ownTextAttr = 0x07;
  std::uint8_t ownEmphasisAttr1 = 0x0E;
  std::uint8_t ownEmphasisAttr2 = 0x0A;
  std::uint8_t ownEmphasisAttr3 = 0x0F;
  std::uint8_t ownStatusAttr = 0x70;
  std::uint8_t leftMargin = 0;
  OutputPermission outputPermission = OutputPermission::kNone;
  std::uint16_t maxMarkedLines = 0;
  std::uint8_t menuStyle = 0;
  std::uint8_t customMenuAttr = 0x07;
  std::uint8_t customMenuHighlightAttr = 0x30;
  std::vector<SourceText> bannerLines;
  std::vector<SourceText> infoLines;
  std::uint8_t hiddenChar = '~';
  bool packed = false;
};

struct Manuscript {
  std::string fileName;  // as given, for messages
  // How the text bytes read: UTF-8 only in payload version 2.
  TextEncoding encoding = TextEncoding::kCp437;
  Settings settings;
  std::vector<TextLine> lines;
  std::vector<SectionStart> sections;
  // @menu-picture: the entry menu is drawn on menuPictureLines, which are
  // stored after the manuscript's lines (and may be none: a blank screen).
  bool menuPicture = false;
  std::vector<TextLine> menuPictureLines;
  // @menu-entry: entries after those of the sections, which lead to none.
  std::vector<SourceText> entriesWithoutSection;
};

// A refusal: the source line (0 when it concerns the whole file) and why.
// The longest line the viewer shows, in characters once decoded.
inline constexpr std::size_t kMaxDecodedLine = 255;
// A version-2 document's longest line (64 KiB), in characters once decoded.
inline constexpr std::size_t kMaxVersion2Line = 65535;
// Its longest title, banner line, menu entry or information line, in bytes.
inline constexpr std::size_t kMaxVersion2String = 65536;

struct Diagnostic {
  int line = 0;
  std::string reason;
  int column = 0;  // from 1, in characters, where the fault begins; 0: the line as a whole
};

// "FILE:LINE: reason" (or "FILE: reason" for line 0).
std::string FormatDiagnostic(const std::string& fileName, const Diagnostic& diagnostic);

}  // namespace selfdoc::authoring
