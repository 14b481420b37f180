#pragma once
// Picture lines, both ways: the runs a manuscript writes after @picture or
// @picture-chars, the bytes a document stores for them, and back.
//
// Manuscript: runs separated by one blank, "1E:█x20" (attribute in two
// hexadecimal digits, a colon, one character, "x", a count) on an attribute
// line, "█x20" on a character line. The character is a code page 437 glyph,
// a blank, "{{" for a brace or "{#N}" for any byte N. A text in quotes,
// 1E:"Hello", is a run of count 1 for each of its characters; so a quote as
// a character is {#34}.
//
// Stored: marker 27 (attribute runs) or 0 (character runs), then the runs'
// items, one byte each, except that 9, 10, 13, 26 and 27 are written as the
// escapes 0 0 "1".."5", and a 0 that a 0 byte follows as the escape 0 0 "0"
// (a 0 before any other byte stands for itself). So no stored byte is a 13:
// the carriage return only ever ends the line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring {

// The widest picture line, in columns: the sum of its counts. It matches the
// longest text line, so that the text that find, printing and files take from
// a picture line is the whole line.
inline constexpr std::size_t kMaxPictureWidth = 255;

struct PictureRun {
  std::uint8_t attr = 0;  // unused on a character line
  std::uint8_t ch = 0;
  std::uint8_t count = 0;
  bool operator==(const PictureRun&) const = default;
};

struct PictureLine {
  bool withAttributes = true;  // @picture; false: @picture-chars (current text colour)
  std::vector<PictureRun> runs;
  bool operator==(const PictureLine&) const = default;
};

struct PictureParse {
  std::optional<PictureLine> line;
  std::string error;  // when line is empty
};

// The runs of a @picture (withAttributes) or @picture-chars argument.
PictureParse ParsePictureRuns(std::string_view argument, bool withAttributes);

// The stored bytes of a picture line, marker first, without the ending
// carriage return.
std::string EncodePictureLine(const PictureLine& line);

// The canonical manuscript argument of a picture line's runs (what
// ParsePictureRuns reads back to the same line).
std::string PictureRunsText(const PictureLine& line);

// The sum of the line's counts.
std::size_t PictureWidth(const PictureLine& line);

}  // namespace selfdoc::authoring
