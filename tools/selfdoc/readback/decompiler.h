#pragma once
// Writes a loaded document back out as a manuscript in canonical form: the
// settings that differ from their defaults in a fixed order, "@body", then
// every line with its section starts. Reading that text and compiling it
// gives the same document text again.

#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/text_encoding.h"
#include "selfdoc/manuscript/picture_line.h"

namespace selfdoc::authoring {

struct DecompileResult {
  std::optional<std::string> manuscript;
  std::string error;  // what cannot be written, when manuscript is empty
  // What the manuscript could not keep as the document has it ("line 7 is
  // 300 characters long ..."), one sentence each.
  std::vector<std::string> notes;
};

DecompileResult Decompile(const Document& document);

// The manuscript text of stored characters (code page 437, attribute control
// bytes and tabs included): glyphs in UTF-8, markup for the control bytes.
// A setting's text (textLine false) is drawn as it stands, so every byte but
// 0 and the brace is written as its glyph there. UTF-8 text (a version-2
// document's) is written as it stands, its control bytes without markup of
// their own as {#N}, and a byte that is not UTF-8 as U+FFFD.
std::string ManuscriptText(std::string_view bytes, bool textLine = true, TextEncoding encoding = TextEncoding::kCp437);

// The characters a stored line stands for, dictionary codes expanded and the
// literal-line marker removed; nullopt for a picture line.
std::optional<std::string> StoredLineText(const Document& document, int n);

// The runs of stored line n (manuscript or menu picture) as the viewer reads
// them; nullopt for a text line, and with error set for a picture line whose
// last run the line's end cuts short.
std::optional<PictureLine> StoredPictureLine(const Document& document, int n, std::string& error);

}  // namespace selfdoc::authoring
