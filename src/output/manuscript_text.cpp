#include "output/manuscript_text.h"

#include <string>

#include "document/line_decoder.h"
#include "output/file_text.h"
#include "viewer/whole_line.h"

namespace selfdoc {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

bool WriteManuscriptText(const Document& document, const ManuscriptTextForm& form,
                         const std::function<bool(std::string_view)>& write) {
  LineDecoder decoder(document);
  // Standard output usually ends on a terminal: outside UTF-8 no byte of the
  // text may go out raw there.
  const FileTextRules rules{document.hiddenChar(), form.utf8, !form.utf8, form.emphasisMarks,
                            document.encoding() == TextEncoding::kUtf8};
  const BoundedString<80> margin(std::string(document.leftMargin(), ' '));  // as the viewer's marginBlanks
  std::string piece;
  std::string line;
  WholeLine whole(decoder);
  for (int n = 1; n <= document.lineCount(); ++n) {
    const std::string_view text = whole.Decode(n, true);
    if (IsScreenOnlyLine(text, IsPictureLine(decoder, n))) continue;
    line.assign(margin.view());
    line.append(text);
    AppendFileText(piece, line, rules);
    piece.push_back('\n');
    if (piece.size() >= kPieceSize) {
      if (!write(piece)) return false;
      piece.clear();
    }
  }
  return piece.empty() || write(piece);
}

}  // namespace selfdoc
