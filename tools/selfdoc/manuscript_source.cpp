#include "selfdoc/manuscript_source.h"

#include <algorithm>
#include <string_view>

#include "selfdoc/file_access.h"
#include "selfdoc/manuscript_includes.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "selfdoc/markdown/markdown_reader.h"
#include "selfdoc/quoted_text.h"

namespace selfdoc::authoring {

namespace {

// A message line as safe as the terminal needs: a file name's line feed
// cannot start a line of its own.
std::string Shown(const std::string& message) { return QuotedForMessage(message, EnvironmentLocaleIsUtf8()); }

// The manuscript model of the text, every refusal of it, and the warnings of
// what a Markdown text left out or changed.
struct SourceRead {
  std::optional<Manuscript> manuscript;
  std::vector<Diagnostic> errors;  // the first of them, when there are many
  std::size_t errorCount = 0;
  std::vector<Diagnostic> warnings;
  std::vector<std::string> classicLosses;  // what a Markdown text laid out for version 1 loses
  std::vector<Diagnostic> refusalNotes;    // said with the compiler's refusal
  // Read as UTF-8: the characters that code page 437 lacks, the first few at their places.
  std::vector<Diagnostic> outsideCp437;
};

SourceRead ReadText(std::string_view text, const std::string& name, bool markdown, int formatVersion = 1,
                    FormatChoice choice = FormatChoice::kClassic) {
  SourceRead read;
  if (markdown) {
    MarkdownResult result = ReadMarkdown(text, name, formatVersion, choice != FormatChoice::kClassic);
    read.manuscript = std::move(result.manuscript);
    if (!read.manuscript) {
      read.errors.push_back(result.error);
      read.errorCount = 1;
    }
    read.warnings = std::move(result.warnings);
    read.classicLosses = std::move(result.classicLosses);
    read.refusalNotes = std::move(result.refusalNotes);
    return read;
  }
  ReadResult result = ReadManuscript(text, name);
  // Text that code page 437 cannot hold is read again as UTF-8, which takes
  // it, unless version 1 is insisted on.
  if (!result.manuscript && !result.outsideCp437.empty() && choice != FormatChoice::kClassic) {
    read.outsideCp437 = std::move(result.outsideCp437);
    result = ReadManuscript(text, name, TextEncoding::kUtf8);
  }
  read.manuscript = std::move(result.manuscript);
  read.errors = std::move(result.errors);
  read.errorCount = result.errorCount;
  return read;
}

bool ByLine(const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; }

// How many characters outside code page 437 the reason of a UTF-8 document names.
constexpr std::size_t kNamedCharacters = 3;

// "text outside code page 437: ’ (U+2019) at book.txt:3:4, ... and 2 more".
std::string OutsideCp437Reason(const IncludedManuscript& whole, const std::vector<Diagnostic>& characters) {
  std::string reason = "text outside code page 437 (stored as UTF-8): ";
  const std::size_t named = std::min(characters.size(), kNamedCharacters);
  for (std::size_t i = 0; i < named; ++i) {
    std::string place = whole.Locate({characters[i].line, ""});
    while (!place.empty() && (place.back() == ' ' || place.back() == ':')) place.pop_back();
    if (characters[i].column > 0) place += ":" + std::to_string(characters[i].column);
    reason += (i == 0 ? "" : ", ") + characters[i].reason + " at " + place;
  }
  if (characters.size() > named) {
    const std::size_t more = characters.size() - named;
    reason += " and " + std::to_string(more) + " more " + (more == 1 ? "line" : "lines");
  }
  return reason;
}

// Every refusal at its file, line and column, up to a limit, then how many more.
void TellRefusals(const IncludedManuscript& whole, std::vector<Diagnostic> errors, std::size_t count,
                  std::ostream& err) {
  std::stable_sort(errors.begin(), errors.end(), ByLine);
  const std::size_t shown = std::min({errors.size(), count, kMaxShownRefusals});
  for (std::size_t i = 0; i < shown; ++i) err << Shown(whole.Locate(errors[i])) << "\n";
  if (count > shown) {
    const std::size_t more = count - shown;
    err << Shown(whole.files.front()) << ": and " << more << " more " << (more == 1 ? "refusal" : "refusals") << "\n";
  }
}

// A Markdown text is laid out for the version it is written in: for the
// classic one as it always was, unless that layout loses what version 2
// keeps (or --format 2 asks), then again for version 2.
struct CompiledRead {
  SourceRead read;
  CompileResult compiled;
};

CompiledRead CompileMarkdown(std::string_view text, const std::string& name, FormatChoice choice) {
  CompiledRead out;
  std::vector<std::string> reasons;
  if (choice != FormatChoice::kVersion2) {
    out.read = ReadText(text, name, true, 1, choice);
    if (!out.read.manuscript) return out;
    if (choice == FormatChoice::kClassic) {
      out.compiled = CompileForFormat(*out.read.manuscript, choice, Packing::kWhenNeeded);
      return out;
    }
    reasons = out.read.classicLosses;
    for (std::string& reason : ClassicReasons(*out.read.manuscript)) reasons.push_back(std::move(reason));
    if (reasons.empty()) {
      out.compiled = CompileForFormat(*out.read.manuscript, FormatChoice::kClassic, Packing::kWhenNeeded);
      if (out.compiled.ok() || !out.compiled.tooLarge) return out;
      reasons.push_back(TooLargeReason(true));
    }
  } else {
    reasons.push_back("--format 2 asks for it");
  }
  out.read = ReadText(text, name, true, 2, choice);
  if (!out.read.manuscript) return out;
  out.compiled = CompileForFormat(*out.read.manuscript, FormatChoice::kVersion2, Packing::kAsWritten);
  if (reasons.size() > 3) reasons.resize(3);
  out.compiled.versionReasons = std::move(reasons);
  return out;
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
                                           std::ostream& err, std::vector<std::string>* includedFiles) {
  const std::string name = source.shownName();
  const bool markdown = source.markdown();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const IncludedManuscript whole =
      markdown ? WithoutIncludes(text, name) : ExpandIncludes(text, name, source.standardInput() ? "" : source.path);
  if (includedFiles != nullptr) *includedFiles = whole.includedPaths;
  CompiledRead both;
  if (markdown) {
    both = CompileMarkdown(whole.text, name, source.format);
  } else {
    both.read = ReadText(whole.text, name, false, 1, source.format);
    if (both.read.manuscript && whole.errors.empty()) {
      both.compiled = CompileForFormat(*both.read.manuscript, source.format);
      if (!both.read.outsideCp437.empty()) {
        std::vector<std::string>& reasons = both.compiled.versionReasons;
        reasons.insert(reasons.begin(), OutsideCp437Reason(whole, both.read.outsideCp437));
      }
    }
  }
  const SourceRead& read = both.read;
  if (!whole.errors.empty() || !read.manuscript) {
    std::vector<Diagnostic> errors = whole.errors;
    errors.insert(errors.end(), read.errors.begin(), read.errors.end());
    TellRefusals(whole, std::move(errors), whole.errors.size() + read.errorCount, err);
    return std::nullopt;
  }
  CompileResult& compiled = both.compiled;
  if (!compiled.ok()) {
    if (compiled.errors.size() > 1) {
      TellRefusals(whole, compiled.errors, compiled.errors.size(), err);
    } else {
      err << Shown(whole.Locate(compiled.error)) << "\n";
    }
    for (const Diagnostic& note : compiled.notes) err << Shown(whole.Locate(note)) << "\n";
    for (const Diagnostic& note : read.refusalNotes) err << Shown(whole.Locate(note)) << "\n";
    return std::nullopt;
  }
  std::vector<Diagnostic> warnings = read.warnings;
  warnings.insert(warnings.end(), compiled.warnings.begin(), compiled.warnings.end());
  std::stable_sort(warnings.begin(), warnings.end(), ByLine);
  for (Diagnostic warning : warnings) {
    warning.reason = "warning: " + warning.reason;
    err << Shown(whole.Locate(warning)) << "\n";
  }
  return std::move(compiled);
}

std::optional<CompileResult> CompileSource(const ManuscriptSource& source, std::ostream& err,
                                           std::vector<std::string>* includedFiles) {
  const auto bytes = ReadSourceBytes(source, err);
  if (!bytes) return std::nullopt;
  return CompileSource(source, *bytes, err, includedFiles);
}

}  // namespace selfdoc::authoring
