#pragma once
// The manuscript a command reads: a file, or standard input ("-"); read as
// Markdown or as a plain manuscript as the command line says, else as its
// name says. Compiled with every refusal and warning told as NAME:LINE.

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "selfdoc/compile/compiler.h"

namespace selfdoc::authoring {

// How the text is read: by the file's name (.md, .markdown, .mdown, .mkd,
// .mkdn are Markdown; anything else, standard input too, a plain
// manuscript), or as --markdown or --manuscript says outright.
enum class SourceForm : std::uint8_t { kByName, kMarkdown, kManuscript };

struct ManuscriptSource {
  std::string path;  // as given: "-" is standard input
  SourceForm form = SourceForm::kByName;
  FormatChoice format = FormatChoice::kAuto;  // the payload version to write

  bool standardInput() const;
  bool markdown() const;
  // The name messages give it: the path, or "(standard input)".
  std::string shownName() const;
  // A name of the file it is, for an output that must not replace it.
  std::string identityPath() const;
};

// The source's bytes; none, with the reason told on err, when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadSourceBytes(const ManuscriptSource& source, std::ostream& err);

// The most refusals of a manuscript told at once; the rest are counted.
inline constexpr std::size_t kMaxShownRefusals = 20;

// Compiles the source's bytes, a plain manuscript with the files it
// includes. Every refusal of the reading (up to kMaxShownRefusals), or the
// compiler's refusal and its notes, and any warnings are told on err at
// their files, lines and columns; Markdown is packed when it does not fit
// otherwise. The payload version is the source's choice: the classic one
// whenever the manuscript fits it (a Markdown text laid out as for the
// classic format loses no heading and cuts no title or entry), else 2. includedFiles, if given, gets the paths of the files included,
// whether or not the manuscript compiles.
std::optional<CompileResult> CompileSource(const ManuscriptSource& source, std::span<const std::uint8_t> bytes,
                                           std::ostream& err, std::vector<std::string>* includedFiles = nullptr);

// Reads the source and compiles it.
std::optional<CompileResult> CompileSource(const ManuscriptSource& source, std::ostream& err,
                                           std::vector<std::string>* includedFiles = nullptr);

}  // namespace selfdoc::authoring
