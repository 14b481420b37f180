#pragma once
// Compiles a Manuscript into document blocks through BlockWriter, refusing
// what the stored format cannot hold, with the source line that caused it.

#include <optional>
#include <vector>

#include "document/document_blocks.h"
#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

struct CompileResult {
  std::optional<DocumentBlocks> blocks;
  Diagnostic error;                // when blocks is empty: the first refusal
  std::vector<Diagnostic> errors;  // every refusal, error first: each line that does not fit is one
  std::vector<Diagnostic> notes;   // what follows the error: how much too large, whether packing would help
  std::vector<Diagnostic> warnings;  // what is stored but probably not meant (blocks set)
  std::size_t unpackedBytes = 0;   // the text volumes' bytes the lines would take unpacked
  bool tooLarge = false;           // refused because the text does not fit the volumes
};

// Whether text that does not fit is packed: as the manuscript says, or also
// when it does not fit unpacked (Markdown, which has no setting for it).
enum class Packing : std::uint8_t { kAsWritten, kWhenNeeded };

// Compiles, and on success warns of what the document's own checks find,
// each at its source line.
CompileResult Compile(const Manuscript& manuscript, Packing packing = Packing::kAsWritten);

// The stored bytes of a text line in a packed document: a literal line
// (marker byte 1) when the text holds bytes 127..254 or begins with byte 1,
// else the text with dictionary codes, its "-C-" or "[X...]" prefix kept as
// it stands so that the viewer still recognises it. A text that begins with
// a picture marker's byte (0 or 27) begins with the code of its one-character
// entry instead, and its characters 127..254 are the codes of theirs: the
// encoder must have them.
class PackEncoder;
std::string PackLine(const std::string& text, const PackEncoder& encoder);

// The part of a packed line's text that dictionary codes may replace.
std::string_view PackablePart(const std::string& text);

// True when a packed document must store text as a literal line.
bool NeedsLiteralLine(const std::string& text);

}  // namespace selfdoc::authoring
