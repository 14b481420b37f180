#include "selfdoc/manuscript_source.h"

#include <algorithm>
#include <string_view>

#include "selfdoc/file_access.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "selfdoc/markdown/markdown_reader.h"
#include "selfdoc/quoted_text.h"

namespace selfdoc::authoring {

namespace {

// A message line as safe as the terminal needs: a file name's line feed
// cannot start a line of its own.
std::string Shown(const std::string& message) { return QuotedForMessage(message, EnvironmentLocaleIsUtf8()); }

}  // namespace

namespace {

// The manuscript model of the text, with the warnings of what a Markdown
// text left out or changed.
struct SourceRead {
  std::optional<Manuscript> manuscript;
  Diagnostic error;
  std::vector<Diagnostic> warnings;
};

SourceRead ReadText(std::string_view text, const std::string& name, bool markdown) {
  SourceRead read;
  if (markdown) {
    MarkdownResult result = ReadMarkdown(text, name);
    read.manuscript = std::move(result.manuscript);
    read.error = result.error;
    read.warnings = std::move(result.warnings);
    return read;
  }
  ReadResult result = ReadManuscript(text, name);
  read.manuscript = std::move(result.manuscript);
  read.error = result.error;
  return read;
}

}  // namespace

bool ManuscriptSource::standardInput() const { return path == kStandardInputName; }

bool ManuscriptSource::markdown() const {
  if (form != SourceForm::kByName) return form == SourceForm::kMarkdown;
  return !standardInput() && IsMarkdownPath(path);
}

std::string ManuscriptSource::shownName() const { return standardInput() ? "(standard input)" : path; }

std::string ManuscriptSource::identityPath() const { return standardInput() ? "/dev/stdin" : path; }

std::optional<std::vector<std::uint8_t>> ReadSourceBytes(const ManuscriptSource& source, std::ostream& err) {
  InputResult read = source.standardInput() ? ReadStandardInput() : ReadInput(source.path, InputKind::kManuscript);
  if (!read.ok()) {
    err << "selfdoc: " << Shown(read.error) << "\n";
    return std::nullopt;
  }
  return std::move(read.bytes);
}

std::optional<CompileResult> CompileSource(const ManuscriptSource& source, std::span<const std::uint8_t> bytes,
                                           std::ostream& err) {
  const std::string name = source.shownName();
  const bool markdown = source.markdown();
  const SourceRead read =
      ReadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name, markdown);
  if (!read.manuscript) {
    err << Shown(FormatDiagnostic(name, read.error)) << "\n";
    return std::nullopt;
  }
  CompileResult compiled = Compile(*read.manuscript, markdown ? Packing::kWhenNeeded : Packing::kAsWritten);
  if (!compiled.blocks) {
    err << Shown(FormatDiagnostic(name, compiled.error)) << "\n";
    for (const Diagnostic& note : compiled.notes) err << Shown(FormatDiagnostic(name, note)) << "\n";
    return std::nullopt;
  }
  std::vector<Diagnostic> warnings = read.warnings;
  warnings.insert(warnings.end(), compiled.warnings.begin(), compiled.warnings.end());
  std::stable_sort(warnings.begin(), warnings.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  for (const Diagnostic& warning : warnings) err << Shown(FormatDiagnostic(name, {warning.line, "warning: " + warning.reason})) << "\n";
  return compiled;
}

std::optional<CompileResult> CompileSource(const ManuscriptSource& source, std::ostream& err) {
  const auto bytes = ReadSourceBytes(source, err);
  if (!bytes) return std::nullopt;
  return CompileSource(source, *bytes, err);
}

}  // namespace selfdoc::authoring
