#include "output/file_text.h"

#include <optional>

#include "document/line_decoder.h"
#include "document/line_format.h"
#include "output/unicode_output.h"
#include "platform/cp437.h"
#include "platform/unicode/utf8.h"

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

// A control byte of a UTF-8 line (or DEL) as a classic line has it.
void AppendControl(std::string& out, std::uint8_t c, const FileTextRules& rules) {
  const std::optional<std::uint8_t> written = FileCharacter(c, rules);
  if (!written) return;
  if (*written >= 0x20 && *written < 0x7F) {
    out.push_back(static_cast<char>(*written));
  } else if (rules.asciiStandIns) {
    out.push_back(AsciiStandIn(*written));
  } else {
    AppendUtf8(out, GlyphOf(*written));
  }
}

// Characters between control bytes of a UTF-8 line, in valid UTF-8 with no
// C1 control (which a terminal would act on).
void AppendUtf8Text(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const DecodedCodePoint d = DecodeUtf8At(text, at);
    AppendCodePoint(out, d.ch >= 0x80 && d.ch < 0xA0 ? kReplacementCharacter : d.ch);
    at += d.length;
  }
}

void AppendUtf8Line(std::string& out, std::string_view line, const FileTextRules& rules) {
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = at;
    while (end < line.size()) {
      const auto b = static_cast<std::uint8_t>(line[end]);
      if (b < 0x20 || b == 0x7F || (b == rules.hiddenChar && b < 0x80)) break;
      ++end;
    }
    const std::string_view text = line.substr(at, end - at);
    if (rules.asciiStandIns) {
      out += AsciiTransliteration(ValidUtf8(text));
    } else {
      AppendUtf8Text(out, text);
    }
    if (end < line.size()) AppendControl(out, static_cast<std::uint8_t>(line[end]), rules);
    at = end + 1;
  }
}

}  // namespace

void AppendFileText(std::string& out, std::string_view line, const FileTextRules& rules) {
  if (rules.utf8Text) {
    AppendUtf8Line(out, line, rules);
    return;
  }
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
