#include "output/file_text.h"

#include <optional>

#include "document/line_decoder.h"
#include "document/line_format.h"
#include "platform/cp437.h"

namespace selfdoc {

namespace {

using namespace line_format;

// The character a file holds for c; nothing for the hidden character, and for
// the emphasis bytes where the rules leave out their marks. The emphasis
// bytes and the form feed are translated even when one of them is the hidden
// character.
std::optional<std::uint8_t> FileCharacter(std::uint8_t c, const FileTextRules& rules) {
  switch (c) {
    case kEmphasis1Begin:
    case kEmphasis2Begin:
    case kEmphasis3Begin:
      return rules.emphasisMarks ? std::optional<std::uint8_t>('<') : std::nullopt;
    case kEmphasis1End:
    case kEmphasis2End:
    case kEmphasis3End:
      return rules.emphasisMarks ? std::optional<std::uint8_t>('>') : std::nullopt;
    case kFormFeed:
      return ' ';
    default:
      if (c == rules.hiddenChar) return std::nullopt;
      return c;
  }
}

}  // namespace

void AppendFileText(std::string& out, std::string_view line, const FileTextRules& rules) {
  for (const char raw : line) {
    const std::optional<std::uint8_t> written = FileCharacter(static_cast<std::uint8_t>(raw), rules);
    if (!written) continue;
    if (rules.utf8) {
      AppendUtf8(out, GlyphOf(*written));
    } else if (rules.asciiStandIns) {
      out.push_back(AsciiStandIn(*written));
    } else {
      out.push_back(static_cast<char>(*written));
    }
  }
}

bool IsPictureLine(const LineDecoder& decoder, int n) {
  if (n < 1 || n > decoder.document().storedLineCount()) return false;
  return TextShape(decoder.Line(n), decoder.document().packed() != 0).pictureLine();
}

bool IsScreenOnlyLine(std::string_view text, bool pictureLine) {
  return !pictureLine && text.starts_with(kScreenOnlyPrefix);
}

}  // namespace selfdoc
