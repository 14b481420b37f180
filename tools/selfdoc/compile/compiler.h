#pragma once
// Compiles a Manuscript into document blocks through BlockWriter, refusing
// what the stored format cannot hold, with the source line that caused it.

#include <optional>
#include <vector>

#include "document/document_blocks.h"
#include "document/document_content.h"
#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc {
class Document;
}

namespace selfdoc::authoring {

struct CompileResult {
  std::optional<DocumentBlocks> blocks;      // a classic document (payload version 1)
  std::optional<DocumentContent> content;    // a document of payload version 2
  int formatVersion = 1;                     // of the document, or of the refused attempt
  // Why version 2 was written (or asked for): what the classic format cannot hold.
  std::vector<std::string> versionReasons;
  Diagnostic error;                // when blocks is empty: the first refusal
  std::vector<Diagnostic> errors;  // every refusal, error first: each line that does not fit is one
  std::vector<Diagnostic> notes;   // what follows the error: how much too large, whether packing would help
  std::vector<Diagnostic> warnings;  // what is stored but probably not meant (blocks set)
  std::size_t unpackedBytes = 0;   // the text volumes' bytes the lines would take unpacked
  bool tooLarge = false;           // refused because the text does not fit the volumes

  bool ok() const { return blocks.has_value() || content.has_value(); }
};

// Whether text that does not fit is packed: as the manuscript says, or also
// when it does not fit unpacked (Markdown, which has no setting for it).
enum class Packing : std::uint8_t { kAsWritten, kWhenNeeded };

// Compiles into the classic format (payload version 1), and on success
// warns of what the document's own checks find, each at its source line.
CompileResult Compile(const Manuscript& manuscript, Packing packing = Packing::kAsWritten);

// Which payload version build writes: the classic one when the manuscript
// fits it (kAuto), else version 2; or the one --format insists on.
enum class FormatChoice : std::uint8_t { kAuto, kClassic, kVersion2 };

// Compiles into the version the choice gives (formatVersion says which):
// a manuscript that fits the classic format gives exactly Compile's document,
// one that does not (versionReasons say why) a version-2 document, unless
// kClassic, which refuses it as Compile does.
CompileResult CompileForFormat(const Manuscript& manuscript, FormatChoice choice, Packing packing = Packing::kAsWritten);

// What in the manuscript the classic format cannot hold, the first few
// things, one phrase each ("20000 lines (at most 16800)"); empty when it fits
// but for the room of the text, which only compiling tells.
std::vector<std::string> ClassicReasons(const Manuscript& manuscript, std::size_t most = 3);

// The reason of text too large for the classic volumes (packed: even so).
std::string TooLargeReason(bool packed);

// The warnings of what the loaded document's own checks find, at their
// source lines, added to the result's.
void AddDocumentWarnings(const Manuscript& manuscript, const Document& document, CompileResult& result);

// The refusal of a text line longer than limit characters once decoded (a
// tab counts 8), and of a program marker the viewer could not run as written.
std::optional<Diagnostic> LineLengthRefusal(const TextLine& line, std::size_t limit);
std::optional<Diagnostic> ProgramMarkerRefusal(const TextLine& line);

// The characters a line's bytes take once decoded, a tab counting 8.
std::size_t DecodedWidth(const std::string& text);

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
