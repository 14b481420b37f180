#include "selfdoc/commands.h"

#include "document/payload.h"
#include "selfdoc/binder.h"
#include "selfdoc/checker.h"
#include "selfdoc/compiler.h"
#include "selfdoc/decompiler.h"
#include "selfdoc/manuscript_reader.h"

namespace selfdoc::authoring {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Usage(std::ostream& err, const std::string& problem) {
  err << "selfdoc: " << problem << "\n" << "Try 'selfdoc --help'.\n";
  return kUsage;
}

int Build(const std::vector<std::string>& args, std::ostream& err) {
  std::string manuscriptPath;
  std::string outputPath;
  std::string viewerPath;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--viewer") {
      if (i + 1 == args.size()) return Usage(err, arg + " needs a path");
      (arg == "-o" ? outputPath : viewerPath) = args[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(err, "unknown option " + arg);
    } else if (manuscriptPath.empty()) {
      manuscriptPath = arg;
    } else {
      return Usage(err, "build takes one manuscript");
    }
  }
  if (manuscriptPath.empty()) return Usage(err, "build needs a manuscript");
  if (outputPath.empty()) return Usage(err, "build needs -o OUTPUT");
  if (viewerPath.empty()) viewerPath = ViewerBesideSelf();
  if (viewerPath.empty()) {
    err << "selfdoc: cannot find selfdoc-viewer beside this program; give it with --viewer PATH\n";
    return kFailed;
  }

  std::vector<std::uint8_t> source;
  std::string error;
  if (!ReadWholeFile(manuscriptPath, source, error)) {
    err << "selfdoc: " << error << "\n";
    return kFailed;
  }
  const ReadResult read =
      ReadManuscript(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), manuscriptPath);
  if (!read.manuscript) {
    err << FormatDiagnostic(manuscriptPath, read.error) << "\n";
    return kFailed;
  }
  const CompileResult compiled = Compile(*read.manuscript);
  if (!compiled.blocks) {
    err << FormatDiagnostic(manuscriptPath, compiled.error) << "\n";
    return kFailed;
  }
  const BindResult bound = Bind(*compiled.blocks, viewerPath, outputPath);
  if (!bound.ok) {
    err << "selfdoc: " << bound.error << "\n";
    return kFailed;
  }
  return kOk;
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
         "  dump    write the manuscript bound to FILE to standard output.\n"
         "  check   check the document bound to FILE; exit code 1 if it is bad.\n"
         "\n"
         "Exit codes: 0 done, 1 refused or failed, 2 wrong command line.\n";
}

int RunSelfdoc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << HelpText();
    return kOk;
  }
  if (command == "build") return Build(args, err);
  if (command == "dump") return Dump(args, out, err);
  if (command == "check") return Check(args, out, err);
  return Usage(err, "unknown command " + command);
}

}  // namespace selfdoc::authoring
