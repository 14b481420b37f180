#include "output/file_text.h"

#include <optional>

#include "document/image_layout.h"
#include "platform/cp437.h"

namespace selfdoc {

namespace {

// The first byte of a picture line: attribute runs, character runs.
constexpr std::uint8_t kPictureAttrMarker = 27;
constexpr std::uint8_t kPictureCharMarker = 0;
constexpr std::uint8_t kFormFeed = 12;

// The character a file holds for c; nothing for the hidden character. The
// emphasis bytes and the form feed are translated even when one of them is
// the hidden character.
std::optional<std::uint8_t> FileCharacter(std::uint8_t c, std::uint8_t hiddenChar) {
  switch (c) {
    case 3:
    case 6:
    case 16:
      return '<';
    case 4:
    case 5:
    case 17:
      return '>';
    case kFormFeed:
      return ' ';
    default:
      if (c == hiddenChar) return std::nullopt;
      return c;
  }
}

}  // namespace

void AppendFileText(std::string& out, std::string_view line, const FileTextRules& rules) {
  for (const char raw : line) {
    const std::optional<std::uint8_t> written = FileCharacter(static_cast<std::uint8_t>(raw), rules.hiddenChar);
    if (!written) continue;
    if (rules.utf8) {
      AppendUtf8(out, GlyphOf(*written));
    } else {
      out.push_back(static_cast<char>(*written));
    }
  }
}

bool IsPictureLine(const Document& document, int n) {
  if (n < 1 || n > document.storedLineCount()) return false;
  const std::size_t start = document.lineIndex(n);
  if (start >= layout::kVolumeSize) return false;
  const std::uint8_t first = document.volume(n <= document.volumeSplit() ? 1 : 2)[start];
  return first == kPictureAttrMarker || first == kPictureCharMarker;
}

bool IsScreenOnlyLine(std::string_view text, bool pictureLine) { return !pictureLine && text.starts_with("-C-"); }

}  // namespace selfdoc
