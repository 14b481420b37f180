#include "selfdoc/commands.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "document/image_layout.h"
#include "document/line_format.h"
#include "document/payload.h"
#include "selfdoc/command_line.h"
#include "selfdoc/compile/binder.h"
#include "selfdoc/compile/compiler.h"
#include "selfdoc/compile/payload_bytes.h"
#include "selfdoc/file_access.h"
#include "selfdoc/manuscript/closest_names.h"
#include "selfdoc/markdown/markdown_reader.h"
#include "selfdoc/manuscript_source.h"
#include "selfdoc/new_document.h"
#include "selfdoc/preview.h"
#include "selfdoc/quoted_text.h"
#include "selfdoc/readback/checker.h"
#include "selfdoc/readback/decompiler.h"
#include "selfdoc/readback/warnings.h"
#include "selfdoc/readback/wide_lines.h"
#include "selfdoc/viewer_file.h"
#include "selfdoc/viewer_targets.h"
#include "selfdoc/watch_view.h"

namespace selfdoc::authoring {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The options by their long names.
constexpr std::string_view kOutput = "output";
constexpr std::string_view kViewer = "viewer";
constexpr std::string_view kTarget = "target";
constexpr std::string_view kVerbose = "verbose";
constexpr std::string_view kListTargets = "list-targets";
constexpr std::string_view kImage = "image";
constexpr std::string_view kDictionary = "dictionary";
constexpr std::string_view kVolume1 = "volume1";
constexpr std::string_view kVolume2 = "volume2";
constexpr std::string_view kMarkdown = "markdown";
constexpr std::string_view kManuscript = "manuscript";
constexpr std::string_view kWatch = "watch";
constexpr std::string_view kFormat = "format";

// A wrong command line: what is wrong, and where the help for it is.
int Usage(std::ostream& err, const std::string& problem, std::string_view command = {}) {
  err << "selfdoc: " << problem << "\n"
      << "Try 'selfdoc " << (command.empty() ? "" : std::string(command) + " ") << "--help'.\n";
  return kUsage;
}

int Failed(std::ostream& err, const std::string& message) {
  err << "selfdoc: " << QuotedForMessage(message, EnvironmentLocaleIsUtf8()) << "\n";
  return kFailed;
}

// "; did you mean windows-x64?" for a target name that is near one.
std::string NearTarget(const std::string& name) {
  std::vector<std::string_view> names;
  for (const ViewerTarget& target : kViewerTargets) names.push_back(target.name);
  const std::vector<std::string> nearest = ClosestNames(name, names);
  return nearest.empty() ? std::string() : "; did you mean " + nearest.front() + "?";
}

// The viewer the command names, or the one installed for the target it
// names (by default the default target's). A wrong command line gives
// kUsage in code, a viewer that is not there kFailed.
std::optional<std::string> ViewerPath(const CommandLine& line, std::ostream& err, int& code) {
  code = kUsage;
  if (line.Has(kViewer) && line.Has(kTarget)) {
    Usage(err, "give --target or --viewer, not both", line.command);
    return std::nullopt;
  }
  if (line.Has(kViewer)) return line.Value(kViewer);
  const std::string name = line.Has(kTarget) ? line.Value(kTarget) : std::string(kDefaultTarget);
  const ViewerTarget* target = FindViewerTarget(name);
  if (target == nullptr) {
    Usage(err, "unknown target " + name + " (the targets are " + ViewerTargetNames() + NearTarget(name) + ")",
          line.command);
    return std::nullopt;
  }
  code = kFailed;
  std::optional<std::string> path = FindInstalledViewer(*target, ToolDirectory(), HostTarget());
  if (!path) {
    Failed(err, "the viewer for " + name + " is not installed (selfdoc build --list-targets names those that are); give it with --viewer PATH");
  }
  return path;
}

// The manuscript the operand names, read as the command line says.
ManuscriptSource SourceOf(const CommandLine& line) {
  const SourceForm form = line.Has(kMarkdown)     ? SourceForm::kMarkdown
                          : line.Has(kManuscript) ? SourceForm::kManuscript
                                                  : SourceForm::kByName;
  const std::string format = line.Has(kFormat) ? line.Value(kFormat) : std::string();
  const FormatChoice choice = format == "1" ? FormatChoice::kClassic : format == "2" ? FormatChoice::kVersion2 : FormatChoice::kAuto;
  return {line.operand, form, choice};
}

// "payload version 2: 20000 lines (at most 16800); ..." (the first reasons).
std::string PayloadVersionText(const CompileResult& compiled) {
  std::string text = "payload version " + std::to_string(compiled.formatVersion);
  for (std::size_t k = 0; k < compiled.versionReasons.size() && k < 2; ++k) {
    text += (k == 0 ? ": " : "; ") + compiled.versionReasons[k];
  }
  return text;
}



// A file name as the lines on standard output show it: as safe as the
// messages on standard error, which are quoted as they are written.
std::string Shown(const std::string& name) { return QuotedForMessage(name, EnvironmentLocaleIsUtf8()); }

// "1 section", "2 sections".
std::string Counted(long n, const std::string& one, const std::string& many = "") {
  return std::to_string(n) + " " + (n == 1 ? one : many.empty() ? one + "s" : many);
}

std::string Percent(std::size_t part, std::size_t whole) {
  return std::to_string(whole == 0 ? 0 : (part * 100 + whole / 2) / whole) + "%";
}

void Report(const std::string& manuscript, const CompileResult& compiled, std::size_t payloadSize, std::ostream& out) {
  const std::string name = Shown(manuscript);
  const LoadResult loaded = LoadCompiled(compiled);
  const Document& d = *loaded.document;
  out << name << ": " << Counted(d.lineCount(), "line") << ", " << Counted(d.menuScreenLines(), "menu picture line")
      << ", " << Counted(d.sectionCount(), "section") << ", " << Counted(d.menuEntryCount(), "menu entry", "menu entries") << "\n";
  if (!compiled.blocks) {
    // Version 2 stores its lines as they are, in compressed blocks.
    out << name << ": " << PayloadVersionText(compiled) << "\n"
        << name << ": not packed: " << compiled.content->lines.bytes().size() + compiled.content->menuPictureLines.bytes().size()
        << " bytes of text, in a payload of " << payloadSize << " bytes\n";
    return;
  }
  const DocumentBlocks& b = d.blocks();
  const std::size_t stored = b.volume1Used + b.volume2Used;
  if (d.packed() != 0) {
    const std::size_t saved = compiled.unpackedBytes - std::min(compiled.unpackedBytes, stored);
    out << name << ": packed: " << stored << " bytes of text where unpacked it takes " << compiled.unpackedBytes
        << ", a saving of " << saved << " bytes (" << Percent(saved, compiled.unpackedBytes) << ")\n";
  } else {
    out << name << ": not packed: " << stored << " bytes of text\n";
  }
  out << name << ": volume 1 holds " << b.volume1Used << " of " << layout::kVolumeSize << " bytes ("
      << Percent(b.volume1Used, layout::kVolumeSize) << "), volume 2 " << b.volume2Used << " ("
      << Percent(b.volume2Used, layout::kVolumeSize) << ")\n";
}

// Writes the bound program to where the output resolved to. On standard
// output a failed write is told where the tool closes it.
int WriteProgram(const std::vector<std::uint8_t>& payload, const std::string& viewerPath, const OutputTarget& target,
                 std::ostream& out, std::ostream& err) {
  RuntimeResult runtime = ReadViewer(viewerPath);
  if (!runtime.error.empty()) return Failed(err, runtime.error);
  const std::vector<std::uint8_t> program = BoundProgram(payload, std::move(runtime.bytes));
  if (target.standardOutput) {
    out.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    out.flush();
    return out ? kOk : kFailed;
  }
  if (const std::string error = WriteFileAtomically(target.path, program, true); !error.empty()) {
    return Failed(err, error);
  }
  return kOk;
}

int Build(const CommandLine& line, std::ostream& out, std::ostream& err) {
  // A Windows document runs only by a name that ends in .exe.
  if (const ViewerTarget* named = line.Has(kTarget) ? FindViewerTarget(line.Value(kTarget)) : nullptr) {
    if (const auto problem = OutputNameProblem(*named, line.Value(kOutput))) return Usage(err, *problem, line.command);
  }
  int refusal = kFailed;
  const auto viewer = ViewerPath(line, err, refusal);
  if (!viewer) return refusal;
  // The output first: nothing is read when it may not be written.
  const ManuscriptSource source = SourceOf(line);
  const OutputTarget target =
      ResolveOutput(line.Value(kOutput), {{source.identityPath(), source.standardInput() ? "the manuscript on standard input" : "the manuscript"}, {*viewer, "the viewer"}});
  if (!target.error.empty()) return Failed(err, target.error);
  const auto compiled = CompileSource(source, err);
  if (!compiled) return kFailed;
  const std::vector<std::uint8_t> payload = PayloadBytes(*compiled);
  const int code = WriteProgram(payload, *viewer, target, out, err);
  // Beside a program on standard output, the report goes with the messages.
  if (code == kOk && line.Has(kVerbose)) Report(source.shownName(), *compiled, payload.size(), target.standardOutput ? err : out);
  return code;
}

// Runs the document and gives back its exit code; 1 when it could not run.
int View(const CommandLine& line, std::ostream& err, int* endingSignal) {
  int refusal = kFailed;
  const auto viewer = ViewerPath(line, err, refusal);
  if (!viewer) return refusal;
  const ManuscriptSource source = SourceOf(line);
  if (line.Has(kWatch)) {
    if (source.standardInput()) return Usage(err, "view: --watch needs a MANUSCRIPT file, not standard input", line.command);
    return ViewWatched(source, *viewer, err, endingSignal);
  }
  const auto compiled = CompileSource(source, err);
  if (!compiled) return kFailed;
  RuntimeResult runtime = ReadViewer(*viewer);
  if (!runtime.error.empty()) return Failed(err, runtime.error);
  const PreviewResult shown = RunPreview(BoundProgram(PayloadBytes(*compiled), std::move(runtime.bytes)), source.shownName(),
                                         source.standardInput());
  if (!shown.ran) return Failed(err, shown.error);
  if (endingSignal != nullptr) *endingSignal = shown.endingSignal;
  return shown.exitCode;
}

// A bound document's file, or standard input for "-".
InputResult ReadProgram(const std::string& path) {
  return path == kStandardInputName ? ReadStandardInput(InputKind::kProgram) : ReadInput(path, InputKind::kProgram);
}

// The name messages give a file: "(standard input)" for "-".
std::string FileShown(const std::string& path) {
  return path == kStandardInputName ? "(standard input)" : path;
}

std::string BoundLoadError(const std::string& path, const std::string& error) {
  return path + ": " + (error == kNoPayloadError ? "no document is bound to this file" : error);
}

// The document bound to path, read as the viewer reads it; the file's
// bytes are kept in fileBytes.
std::optional<Document> LoadBound(const std::string& path, std::vector<std::uint8_t>& fileBytes, std::ostream& err) {
  InputResult read = ReadProgram(path);
  if (!read.ok()) {
    Failed(err, read.error);
    return std::nullopt;
  }
  LoadResult loaded = LoadPayload(read.bytes);
  if (!loaded.document) {
    Failed(err, BoundLoadError(FileShown(path), loaded.error));
    return std::nullopt;
  }
  fileBytes = std::move(read.bytes);
  return std::move(loaded.document);
}

// The document's manuscript on out; what it cannot keep on err.
int WriteManuscript(const Document& document, const std::string& name, std::ostream& out, std::ostream& err) {
  const DecompileResult text = Decompile(document);
  if (!text.manuscript) return Failed(err, name + ": " + text.error);
  for (const std::string& note : text.notes) err << "selfdoc: " << Shown(name) << ": " << note << "\n";
  out << *text.manuscript;
  return kOk;
}

// Writes the manuscript the source compiles to, in the canonical form dump
// writes: what a Markdown file became, for an author to go on from by hand.
int Convert(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const ManuscriptSource source = SourceOf(line);
  const auto compiled = CompileSource(source, err);
  if (!compiled) return kFailed;
  const LoadResult loaded = LoadCompiled(*compiled);
  return WriteManuscript(*loaded.document, source.shownName(), out, err);
}

int Dump(const CommandLine& line, std::ostream& out, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  const auto document = LoadBound(line.operand, bytes, err);
  if (!document) return kFailed;
  return WriteManuscript(*document, FileShown(line.operand), out, err);
}

// "12 lines, 3 sections, 3 menu entries, packed, 4096 bytes of text", and
// ", payload version 2" for such a document.
std::string Summary(const Document& d) {
  std::size_t bytes = 0;
  if (d.formatVersion() == 1) {
    bytes = d.blocks().volume1Used + d.blocks().volume2Used;
  } else {
    for (int n = 1; n <= d.storedLineCount(); ++n) {
      const StoredLine line = d.Line(n);
      std::size_t end = line.start;
      while (line.bytes.ByteAt(end) != line_format::kCarriageReturn) ++end;
      bytes += end - line.start + 1;
    }
  }
  // A classic document's summary is as it always was; a later version's says which.
  return Counted(d.formatVersion() == 1 ? d.lineCountWord() : d.lineCount(), "line") + ", " + Counted(d.sectionCount(), "section") + ", " +
         Counted(d.menuEntryCount(), "menu entry", "menu entries") + ", " + (d.packed() ? "packed" : "not packed") +
         ", " + std::to_string(bytes) + " bytes of text" +
         (d.formatVersion() == 1 ? std::string() : ", payload version " + std::to_string(d.formatVersion()));
}

// A manuscript is checked by compiling it as build does, with all of
// build's refusals and warnings, and writing nothing.
int CheckManuscript(const ManuscriptSource& source, std::span<const std::uint8_t> bytes, std::ostream& out,
                    std::ostream& err) {
  const auto compiled = CompileSource(source, bytes, err);
  if (!compiled) return kFailed;
  const LoadResult loaded = LoadCompiled(*compiled);
  out << Shown(source.shownName()) << ": ok: " << Summary(*loaded.document);
  for (std::size_t k = 0; k < compiled->versionReasons.size() && k < 2; ++k) {
    out << (k == 0 ? ": " : "; ") << compiled->versionReasons[k];
  }
  out << "\n";
  return kOk;
}

int CheckBound(const std::string& path, const Document& d, std::vector<std::uint8_t> bytes, std::ostream& out,
               std::ostream& err) {
  std::vector<std::string> problems = CheckDocument(d);
  if (const RuntimeResult runtime = ViewerRuntime(std::move(bytes), path); !runtime.error.empty()) {
    problems.push_back("the program that carries the document is not a selfdoc viewer: running it does not show the document");
  }
  const std::string shown = Shown(path);
  for (const auto& problem : problems) err << shown << ": " << problem << "\n";
  for (const Warning& warning : DocumentWarnings(d)) err << shown << ": warning: " << WarningText(warning) << "\n";
  if (const auto wide = WideLinesWarning(d)) err << shown << ": warning: " << *wide << "\n";
  if (!problems.empty()) return kFailed;
  out << Shown(path) << ": ok: " << Summary(d) << "\n";
  return kOk;
}

// A file that is a program rather than a text: a selfdoc viewer, or any
// file with a NUL byte, which no manuscript holds.
bool LooksLikeProgram(std::span<const std::uint8_t> bytes) {
  return IsViewerProgram(bytes) || std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
}

// check FILE: a bound document, else a manuscript. A file is taken for a
// manuscript when the command line or its name says so, or when it carries
// no document and is no program. Without either, only a regular file is
// read, as a bound document is one.
int Check(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const ManuscriptSource source = SourceOf(line);
  const std::string path = FileShown(line.operand);
  if (source.form != SourceForm::kByName || source.markdown()) {
    const auto bytes = ReadSourceBytes(source, err);
    if (!bytes) return kFailed;
    return CheckManuscript(source, *bytes, out, err);
  }
  InputResult read = ReadProgram(line.operand);
  if (!read.ok()) return Failed(err, read.error);
  LoadResult loaded = LoadPayload(read.bytes);
  if (loaded.document) return CheckBound(path, *loaded.document, std::move(read.bytes), out, err);
  if (loaded.error != kNoPayloadError || LooksLikeProgram(read.bytes) || read.bytes.size() > kMaxManuscriptBytes) {
    return Failed(err, BoundLoadError(path, loaded.error));
  }
  return CheckManuscript(source, read.bytes, out, err);
}

// Reads one block for bind: exactly size bytes, or (a volume) at most size.
bool ReadBlock(const CommandLine& line, std::string_view option, std::size_t size, bool exact,
               std::vector<std::uint8_t>& block, std::size_t& used, std::ostream& err) {
  const std::string path = line.Value(option);
  InputResult read = ReadInput(path, InputKind::kProgram);
  if (!read.ok()) {
    Failed(err, read.error);
    return false;
  }
  if (exact ? read.bytes.size() != size : read.bytes.size() > size) {
    Failed(err, path + " is " + std::to_string(read.bytes.size()) + " bytes; the block of --" + std::string(option) +
                    (exact ? " is " : " holds at most ") + std::to_string(size));
    return false;
  }
  used = read.bytes.size();
  std::copy(read.bytes.begin(), read.bytes.end(), block.begin());
  return true;
}

int Bind(const CommandLine& line, std::ostream& out, std::ostream& err) {
  int refusal = kFailed;
  const auto viewer = ViewerPath(line, err, refusal);
  if (!viewer) return refusal;
  std::vector<ProtectedInput> inputs = {{*viewer, "the viewer"}};
  for (const std::string_view option : {kImage, kDictionary, kVolume1, kVolume2}) {
    inputs.push_back({line.Value(option), "the block given with --" + std::string(option)});
  }
  const OutputTarget target = ResolveOutput(line.Value(kOutput), inputs);
  if (!target.error.empty()) return Failed(err, target.error);
  DocumentBlocks blocks;
  std::size_t ignored = 0;
  if (!ReadBlock(line, kImage, layout::kImageSize, true, blocks.image, ignored, err) ||
      !ReadBlock(line, kDictionary, layout::kDictionarySize, true, blocks.dictionary, ignored, err) ||
      !ReadBlock(line, kVolume1, layout::kVolumeSize, false, blocks.volume1, blocks.volume1Used, err) ||
      !ReadBlock(line, kVolume2, layout::kVolumeSize, false, blocks.volume2, blocks.volume2Used, err)) {
    return kFailed;
  }
  // The viewer's own load, on the very payload it will read.
  const std::vector<std::uint8_t> payload = EncodePayload(blocks);
  const LoadResult loaded = LoadPayload(payload);
  if (!loaded.document) return Failed(err, "the blocks are refused as the viewer would refuse them: " + loaded.error);
  return WriteProgram(payload, *viewer, target, out, err);
}

// new NAME: a manuscript that builds as it stands, in Markdown when
// --markdown or the name says so (a name without a Markdown ending then
// gets ".md", so that build reads it as Markdown too). Never over a file.
int New(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const bool markdown = line.Has(kMarkdown) || IsMarkdownPath(line.operand);
  const bool toStandardOutput = line.operand == kStandardOutputName;
  std::string path = line.operand;
  if (markdown && !toStandardOutput && !IsMarkdownPath(path)) path += ".md";
  const std::string title = TitleOfName(toStandardOutput ? std::string() : path);
  const std::string text = markdown ? NewMarkdown(title) : NewManuscript(title);
  if (toStandardOutput) {
    out << text;
    return kOk;
  }
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (const std::string error = WriteNewFile(path, bytes); !error.empty()) return Failed(err, error);
  out << Shown(path) << ": a new " << (markdown ? "Markdown manuscript" : "manuscript")
      << "; make the document with: selfdoc build " << Shown(path) << " -o OUTPUT\n";
  return kOk;
}

OptionForm Flag(std::string_view name, char shortName = 0) { return {name, shortName, {}, false}; }
OptionForm Valued(std::string_view name, char shortName, std::string_view valueName, bool required = false) {
  return {name, shortName, valueName, required};
}

const std::vector<CommandForm>& Commands() {
  const OptionForm output = Valued(kOutput, 'o', "OUTPUT", true);
  const OptionForm viewer = Valued(kViewer, 0, "PATH");
  const OptionForm markdown = Flag(kMarkdown);
  const OptionForm manuscript = Flag(kManuscript);
  const OptionForm format = Valued(kFormat, 0, "VERSION");
  static const std::vector<CommandForm> kForms = {
      {"build",
       {output, viewer, Valued(kTarget, 't', "TARGET"), Flag(kVerbose, 'v'), markdown, manuscript, format, Flag(kListTargets)},
       "MANUSCRIPT",
       kListTargets},
      {"view", {viewer, Flag(kWatch), markdown, manuscript, format}, "MANUSCRIPT", {}},
      {"convert", {markdown, manuscript, format}, "MANUSCRIPT", {}},
      {"dump", {}, "FILE", {}},
      {"check", {markdown, manuscript, format}, "FILE", {}},
      {"new", {markdown}, "NAME", {}},
      {"bind",
       {Valued(kImage, 0, "FILE", true), Valued(kDictionary, 0, "FILE", true), Valued(kVolume1, 0, "FILE", true),
        Valued(kVolume2, 0, "FILE", true), output, viewer},
       "",
       {}},
  };
  return kForms;
}

const CommandForm* FindCommand(std::string_view name) {
  for (const CommandForm& form : Commands()) {
    if (form.name == name) return &form;
  }
  return nullptr;
}

// "unknown command biuld (did you mean build?)".
std::string UnknownCommand(const std::string& name) {
  std::vector<std::string_view> names = {"help"};
  for (const CommandForm& form : Commands()) names.push_back(form.name);
  return "unknown command " + name + DidYouMean(name, names);
}

int Run(const CommandLine& line, std::ostream& out, std::ostream& err, int* endingSignal) {
  const std::string& command = line.command;
  if (command == "build" && line.Has(kListTargets)) {
    out << InstalledTargetsText(ToolDirectory(), HostTarget());
    return kOk;
  }
  if (command == "build") return Build(line, out, err);
  if (command == "view") return View(line, err, endingSignal);
  if (command == "convert") return Convert(line, out, err);
  if (command == "dump") return Dump(line, out, err);
  if (command == "check") return Check(line, out, err);
  if (command == "new") return New(line, out, err);
  return Bind(line, out, err);
}

// selfdoc help [COMMAND]: the help of the tool, or of one command.
int Help(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 || (args.size() == 2 && (args[1] == "help" || args[1] == "-h" || args[1] == "--help"))) {
    out << HelpText();
    return kOk;
  }
  if (args.size() > 2) return Usage(err, "help takes one COMMAND");
  if (FindCommand(args[1]) == nullptr) return Usage(err, "help: " + UnknownCommand(args[1]));
  out << CommandHelp(args[1]);
  return kOk;
}

// An option before any command: --help and --version, or a mistake.
int TopOption(const std::string& option, std::ostream& out, std::ostream& err) {
  if (option == "-h" || option == "--help") {
    out << HelpText();
    return kOk;
  }
  if (option == "-V" || option == "--version") {
    out << VersionText();
    return kOk;
  }
  constexpr std::string_view kTopOptions[] = {"help", "version"};
  const std::string_view name = std::string_view(option).substr(option.starts_with("--") ? 2 : 1);
  return Usage(err, "unknown option " + option + (option.starts_with("--") ? DidYouMean(name, kTopOptions, "--") : ""));
}

}  // namespace

int RunSelfdoc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int* endingSignal) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& command = args[0];
  if (command == "help") return Help(args, out, err);
  if (command.size() > 1 && command[0] == '-') {
    if (args.size() > 1) return Usage(err, command + " takes nothing after it");
    return TopOption(command, out, err);
  }
  const CommandForm* form = FindCommand(command);
  if (form == nullptr) return Usage(err, UnknownCommand(command));
  const ParsedCommandLine parsed = ParseCommandLine(*form, args);
  if (!parsed.line) return Usage(err, parsed.problem, command);
  if (parsed.line->help) {
    out << CommandHelp(command);
    return kOk;
  }
  if (parsed.line->Has(kMarkdown) && parsed.line->Has(kManuscript)) {
    return Usage(err, command + ": --markdown and --manuscript cannot both be given", command);
  }
  if (parsed.line->Has(kFormat) && parsed.line->Value(kFormat) != "1" && parsed.line->Value(kFormat) != "2") {
    return Usage(err, command + ": --format takes 1 (the classic payload) or 2, not " + parsed.line->Value(kFormat), command);
  }
  return Run(*parsed.line, out, err, endingSignal);
}

}  // namespace selfdoc::authoring
