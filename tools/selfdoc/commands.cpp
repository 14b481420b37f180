#include "selfdoc/commands.h"

#include <optional>

#include "document/payload.h"
#include "selfdoc/binder.h"
#include "selfdoc/checker.h"
#include "selfdoc/compiler.h"
#include "selfdoc/decompiler.h"
#include "selfdoc/manuscript_reader.h"
#include "selfdoc/preview.h"

namespace selfdoc::authoring {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Usage(std::ostream& err, const std::string& problem) {
  err << "selfdoc: " << problem << "\n" << "Try 'selfdoc --help'.\n";
  return kUsage;
}

// The command line of build and view: the manuscript, -o OUTPUT (build
// only) and --viewer PATH.
struct BuildArgs {
  std::string manuscriptPath;
  std::string outputPath;
  std::string viewerPath;
};

std::optional<BuildArgs> ReadBuildArgs(const std::vector<std::string>& args, bool wantsOutput, std::ostream& err,
                                       int& code) {
  BuildArgs parsed;
  const std::string& command = args[0];
  const auto usage = [&](const std::string& problem) {
    code = Usage(err, problem);
    return std::nullopt;
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if ((arg == "-o" && wantsOutput) || arg == "--viewer") {
      if (i + 1 == args.size()) return usage(arg + " needs a path");
      (arg == "-o" ? parsed.outputPath : parsed.viewerPath) = args[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (parsed.manuscriptPath.empty()) {
      parsed.manuscriptPath = arg;
    } else {
      return usage(command + " takes one manuscript");
    }
  }
  if (parsed.manuscriptPath.empty()) return usage(command + " needs a manuscript");
  if (wantsOutput && parsed.outputPath.empty()) return usage(command + " needs -o OUTPUT");
  if (parsed.viewerPath.empty()) parsed.viewerPath = ViewerBesideSelf();
  if (parsed.viewerPath.empty()) {
    err << "selfdoc: cannot find selfdoc-viewer beside this program; give it with --viewer PATH\n";
    code = kFailed;
    return std::nullopt;
  }
  return parsed;
}

// Reads and compiles the manuscript; a refusal is reported as FILE:LINE.
std::optional<DocumentBlocks> CompileFile(const std::string& manuscriptPath, std::ostream& err) {
  std::vector<std::uint8_t> source;
  std::string error;
  if (!ReadWholeFile(manuscriptPath, source, error)) {
    err << "selfdoc: " << error << "\n";
    return std::nullopt;
  }
  const ReadResult read =
      ReadManuscript(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), manuscriptPath);
  if (!read.manuscript) {
    err << FormatDiagnostic(manuscriptPath, read.error) << "\n";
    return std::nullopt;
  }
  CompileResult compiled = Compile(*read.manuscript);
  if (!compiled.blocks) {
    err << FormatDiagnostic(manuscriptPath, compiled.error) << "\n";
    return std::nullopt;
  }
  return std::move(compiled.blocks);
}

int Build(const std::vector<std::string>& args, std::ostream& err) {
  int code = kOk;
  const auto parsed = ReadBuildArgs(args, true, err, code);
  if (!parsed) return code;
  const auto blocks = CompileFile(parsed->manuscriptPath, err);
  if (!blocks) return kFailed;
  const BindResult bound = Bind(*blocks, parsed->viewerPath, parsed->outputPath);
  if (!bound.ok) {
    err << "selfdoc: " << bound.error << "\n";
    return kFailed;
  }
  return kOk;
}

// Runs the document and gives back its exit code; 1 when it could not run.
int View(const std::vector<std::string>& args, std::ostream& err, int* endingSignal) {
  int code = kOk;
  const auto parsed = ReadBuildArgs(args, false, err, code);
  if (!parsed) return code;
  const auto blocks = CompileFile(parsed->manuscriptPath, err);
  if (!blocks) return kFailed;
  const RuntimeResult program = BoundProgram(*blocks, parsed->viewerPath);
  if (!program.error.empty()) {
    err << "selfdoc: " << program.error << "\n";
    return kFailed;
  }
  const PreviewResult shown = RunPreview(program.bytes);
  if (!shown.ran) {
    err << "selfdoc: " << shown.error << "\n";
    return kFailed;
  }
  if (endingSignal != nullptr) *endingSignal = shown.endingSignal;
  return shown.exitCode;
}

int Dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return Usage(err, "dump takes one file");
  const LoadResult loaded = LoadPayloadFromFile(args[1]);
  if (!loaded.document) {
    err << "selfdoc: " << (loaded.error == kNoPayloadError ? args[1] + ": no document is bound to this file" : loaded.error) << "\n";
    return kFailed;
  }
  const DecompileResult text = Decompile(*loaded.document);
  if (!text.manuscript) {
    err << "selfdoc: " << args[1] << ": " << text.error << "\n";
    return kFailed;
  }
  out << *text.manuscript;
  return kOk;
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return Usage(err, "check takes one file");
  const std::string& path = args[1];
  const LoadResult loaded = LoadPayloadFromFile(path);
  if (!loaded.document) {
    err << "selfdoc: " << (loaded.error == kNoPayloadError ? path + ": no document is bound to this file" : loaded.error) << "\n";
    return kFailed;
  }
  const Document& d = *loaded.document;
  const std::vector<std::string> problems = CheckDocument(d);
  for (const auto& problem : problems) err << path << ": " << problem << "\n";
  if (!problems.empty()) return kFailed;
  out << path << ": ok: " << d.lineCountWord() << " lines, " << int{d.sectionCount()} << " sections, "
      << int{d.menuEntryCount()} << " menu entries, " << (d.packed() ? "packed" : "not packed") << ", "
      << d.blocks().volume1Used + d.blocks().volume2Used << " bytes of text\n";
  return kOk;
}

}  // namespace

std::string HelpText() {
  return "Usage: selfdoc build MANUSCRIPT -o OUTPUT [--viewer PATH]\n"
         "       selfdoc view MANUSCRIPT [--viewer PATH]\n"
         "       selfdoc dump FILE\n"
         "       selfdoc check FILE\n"
         "       selfdoc --help\n"
         "\n"
         "selfdoc makes self-displaying documents: one program that carries a\n"
         "manuscript and shows it in a full-screen text viewer.\n"
         "\n"
         "  build   compile MANUSCRIPT (UTF-8 text, see docs/manuscript-format.md)\n"
         "          and bind it to a copy of the viewer, giving the program OUTPUT.\n"
         "          The viewer is selfdoc-viewer beside selfdoc, or --viewer PATH.\n"
         "          A manuscript that cannot be stored is refused with FILE:LINE\n"
         "          and the reason, and no OUTPUT is written.\n"
         "  view    compile MANUSCRIPT and show it in the viewer at once, without\n"
         "          writing a program that stays: the exit code is the viewer's.\n"
         "  dump    write the manuscript bound to FILE to standard output.\n"
         "  check   check the document bound to FILE; exit code 1 if it is bad.\n"
         "\n"
         "Exit codes: 0 done, 1 refused or failed, 2 wrong command line; view\n"
         "gives the viewer's own.\n";
}

int RunSelfdoc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int* endingSignal) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << HelpText();
    return kOk;
  }
  if (command == "build") return Build(args, err);
  if (command == "view") return View(args, err, endingSignal);
  if (command == "dump") return Dump(args, out, err);
  if (command == "check") return Check(args, out, err);
  return Usage(err, "unknown command " + command);
}

}  // namespace selfdoc::authoring
