#pragma once
// Small manuscripts and helpers shared by the authoring tests (header only:
// every *_test.cpp of this folder is one test program).

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "document/document.h"
#include "document/viewer_identity.h"
#include "selfdoc/compile/compiler.h"
#include "selfdoc/manuscript/manuscript_reader.h"

namespace selfdoc::authoring::testing {

// A manuscript in canonical form that uses every feature the format has:
// every setting, sections with and without menu entries, the six emphasis
// markups, tabs, glyphs of control bytes, characters 127..255, literal braces,
// {#0} and {#12}, "@@", screen-only and program-marker lines, blank lines and
// trailing blanks.
inline std::string EveryFeatureManuscript(bool packed) {
  std::string text =
      "@title The {{braced} guide ☺\n"
      "@colour-scheme 1\n"
      "@own-colours 0x1F 0x1E 0x1A 0x1C 0x70\n"
      "@left-margin 2\n"
      "@output marked 15\n"
      "@menu-style 14\n"
      "@menu-colours 0x4F 0x2E\n"
      "@banner ░▒▓ Banner one ▓▒░\n"
      "@banner Banner two\n"
      "@banner Banner three\n"
      "@info Information line one\n"
      "@info \n"
      "@info Line three, ½ and ¼\n"
      "@page-break ¬\n";
  if (packed) text += "@packed yes\n";
  text +=
      "@body\n"
      "A line before the first section.\n"
      "\n"
      "@section Getting started\n"
      "Plain {1}first{/1}, {2}second{/2} and {3}third{/3} emphasis.\n"
      "\tA tab at the start, and one\there.\n"
      "Glyphs of control bytes: ☻ • ◘ ◙ ♂ ♫ ☼ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼ ⌂\n"
      "☺ begins this line, {{ is a brace, a {#0} null and a {#12} form feed.\n"
      "@section Boxes ╔═╗\n"
      "╔══════╗ the box the box\n"
      "║ Ç ü é ║ the box the box\n"
      "╚══════╝ α ß Γ π Σ σ µ ≈ ° ∙ · √ ⁿ ² ■ " "\xC2\xA0" "end\n"
      "Trailing blanks stay.   \n"
      "A page¬break stays in the text.\n"
      "@section Programs\n"
      "-C-This line is for the screen only, the screen only.\n"
      "[X-P:ls -l]List the directory, the directory.\n"
      "@@ begins this line with an at sign.\n"
      "@section\n"
      "A section without a menu entry, and {1}emphasis{/1} at the end.\n";
  return text;
}

// The bytes of a stand-in for the viewer runtime: what makes a program a
// selfdoc viewer to the tool is its identity, not its code.
inline std::string StandInViewer() { return "#!stand-in viewer\n" + std::string(kViewerIdentity) + "\n"; }

struct Built {
  std::optional<Document> document;
  std::string error;
  std::string notes;                 // what follows the error, one "FILE: note" to a line
  std::vector<Diagnostic> warnings;  // the compiler's
};

// Compiles a manuscript and loads the document; or the "FILE:LINE: reason" text.
inline Built CompileAndLoad(const Manuscript& manuscript, const std::string& fileName,
                            Packing packing = Packing::kAsWritten) {
  Built built;
  CompileResult compiled = Compile(manuscript, packing);
  if (!compiled.blocks) {
    built.error = FormatDiagnostic(fileName, compiled.error);
    for (const Diagnostic& note : compiled.notes) built.notes += FormatDiagnostic(fileName, note) + "\n";
    return built;
  }
  built.warnings = std::move(compiled.warnings);
  LoadResult loaded = Document::Load(std::move(*compiled.blocks));
  if (!loaded.document) {
    built.error = "load: " + loaded.error;
    return built;
  }
  built.document = std::move(loaded.document);
  return built;
}

// Reads and compiles text; the document, or the "FILE:LINE: reason" text.
inline Built BuildText(const std::string& text, const std::string& fileName = "test.txt") {
  ReadResult read = ReadManuscript(text, fileName);
  if (!read.manuscript) {
    Built built;
    built.error = FormatDiagnostic(fileName, read.error);
    return built;
  }
  return CompileAndLoad(*read.manuscript, fileName);
}

}  // namespace selfdoc::authoring::testing
