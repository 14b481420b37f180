#pragma once
// Manuscript lines as a text file of this host holds them: the margin, each
// character translated (emphasis as "<" and ">", a form feed as a blank, the
// hidden page-break character left out), and in a UTF-8 locale every
// character as its Unicode glyph, so that no control byte but the line end
// reaches the file. Lines meant for the screen only are left out.

#include <cstdint>
#include <string>
#include <string_view>

#include "document/line_decoder.h"

namespace selfdoc {

struct FileTextRules {
  std::uint8_t hiddenChar = 0;
  bool utf8 = true;  // glyphs in UTF-8; else the code page 437 bytes
  // Outside UTF-8, each character as its printable ASCII stand-in instead of
  // its byte: for text that may end on a terminal, which would act on them.
  bool asciiStandIns = false;
  // Emphasis as "<" and ">" (the file's own form, which T writes); without
  // them the text as it reads, for code and tables that must stay whole.
  bool emphasisMarks = true;
  // The document's text is UTF-8: its characters go out as they are (bad
  // bytes and C1 controls as U+FFFD), or with asciiStandIns in printable
  // ASCII (AsciiTransliteration); its control bytes as a classic line's.
  bool utf8Text = false;
};

// Appends line (margin included) to out as the file holds it, without a line end.
void AppendFileText(std::string& out, std::string_view line, const FileTextRules& rules);

// Line n is a picture line (its stored text begins with a picture marker).
bool IsPictureLine(const LineDecoder& decoder, int n);

// A line that the screen shows and files and printouts leave out: its text
// begins with "-C-" and it is not a picture line.
bool IsScreenOnlyLine(std::string_view text, bool pictureLine);

}  // namespace selfdoc
