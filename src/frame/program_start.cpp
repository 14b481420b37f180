#include "frame/program_start.h"

#include <algorithm>
#include <exception>

#include "document/payload.h"
#include "document/viewer_identity.h"
#include "output/manuscript_text.h"
#include "platform/ascii_case.h"
#include "platform/message_quote.h"
#include "viewer/colour_schemes.h"

namespace selfdoc {

namespace {

// One line on standard error, whatever the message holds; exit code 1. The
// program's name is the document's file name, which may hold any byte: it is
// quoted, so that it cannot act on the terminal.
int Fail(ProgramHost& host, const std::string& program, std::string_view message) {
  std::string text = program + ": ";
  for (const char c : message) text.push_back(c == '\n' || c == '\r' ? ' ' : c);
  host.WriteErrorLine(QuotedForMessage(text, host.MessagesInUtf8()));
  host.HoldMessage();
  return 1;
}

// What the reader is told of a document that cannot be shown. A payload
// that does not hold speaks to the reader, who can only get a sound copy;
// a program without one (the bare viewer) speaks to an author.
std::string RefusalOf(const LoadResult& loaded) {
  if (loaded.damaged) return "this file is damaged (" + loaded.error + ")";
  return loaded.error;
}

// The manuscript as text on standard output. A reader that goes away (`| head`)
// ends it quietly with code 0, as a reader of a pipe expects; any other failed
// write (a full disk) ends it with one line on standard error and code 1.
// The emphasis marks, which break code lines and tables, only where the
// reader asks for them (SELFDOC_PLAIN=marks).
int WriteTextOut(ProgramHost& host, const std::string& program, const Document& document) {
  OutputFailure failure;
  const ManuscriptTextForm form{host.TextInUtf8(), host.Variable("SELFDOC_PLAIN") == std::optional<std::string>("marks")};
  const bool written =
      WriteManuscriptText(document, form, [&](std::string_view piece) { return host.WriteOutput(piece, failure); });
  if (written || failure.readerWentAway) return 0;
  return Fail(host, program, "cannot write the text: " + failure.reason);
}

// The document's title as one line of a message.
std::string TitleOf(std::string_view title) {
  while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) title.remove_suffix(1);
  while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  return std::string(title);
}

}  // namespace

std::string ProgramNameOf(std::string_view path, std::string_view separators, std::string_view suffix) {
  const std::size_t separator = path.find_last_of(separators);
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  const auto sameLetter = [](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
  if (!suffix.empty() && name.size() > suffix.size() &&
      std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()), sameLetter)) {
    name.remove_suffix(suffix.size());
  }
  return name.empty() ? "selfdoc-viewer" : std::string(name);
}

std::string HelpText(const HelpFacts& facts) {
  const std::string name = QuotedForMessage(facts.program, facts.utf8);
  std::string text;
  if (!facts.title.empty()) text += QuotedForMessage(name + ": " + TitleOf(facts.title), facts.utf8) + "\n";
  text += "A self-displaying document: run it in a " + std::string(facts.terminalWord) +
          " to read it; H or F1 shows the\n"
          "keys, Q ends. Into a pipe or a file it writes its text, where its author\n"
          "allows that.\n"
          "Usage: " + name + " [SCHEME]   start in colour scheme SCHEME (0 to 18)\n"
          "       " + name + " --help | --version\n"
          "Settings: SELFDOC_MOUSE=1 (the mouse), SELFDOC_COLOURS=palette or exact,\n"
          "SELFDOC_PRINTER (a file, a device or |command), SELFDOC_STATE (the bookmark\n"
          "file), SELFDOC_PLAIN=marks (emphasis as <...> in the text written out).\n";
  return text;
}

namespace {

// --version and --help, which every viewer answers, whatever its document and
// wherever its output goes; nothing for any other parameters.
std::optional<int> AnswerAsked(ProgramHost& host, const std::string& program, const LoadResult& loaded) {
  const std::vector<std::string>& parameters = host.Parameters();
  if (parameters.size() != 1) return std::nullopt;
  OutputFailure ignored;
  if (parameters.front() == "--version") {
    // The identity goes out from where it lies, whole: the authoring tool
    // knows a viewer by it.
    host.WriteOutput("selfdoc-viewer " SELFDOC_VERSION "\n", ignored) && host.WriteOutput(kViewerIdentity, ignored) &&
        host.WriteOutput("\n", ignored);
    return 0;
  }
  if (parameters.front() != "--help") return std::nullopt;
  if (loaded.error == kNoPayloadError) {
    // The viewer itself, which carries no document: what `build` copies.
    host.WriteOutput(QuotedForMessage(program, host.TextInUtf8()) + ": " + std::string(kNoPayloadError) + "\n",
                     ignored);
  } else {
    const std::string title = loaded.document ? std::string(loaded.document->title()) : std::string();
    host.WriteOutput(HelpText({program, title, host.TerminalWord(), host.TextInUtf8()}), ignored);
  }
  return 0;
}

// Into a pipe or a file, a document that allows its text to be sent to files
// writes its whole manuscript as text instead. The author's choice to forbid
// that holds here as well: the viewer draws a full screen and reads keys, and
// with a file or a pipe on either side it would only write control codes and
// wait for keys that never come.
int WriteOutOrRefuse(ProgramHost& host, const std::string& program, const Document& document) {
  if (document.outputPermission() != OutputPermission::kFile) {
    return Fail(host, program, "the author of this document does not allow its text to be written out");
  }
  // A colour parameter is refused here as the viewer refuses it on the
  // terminal, with code 0 and the same words.
  const std::vector<std::string>& parameters = host.Parameters();
  if (parameters.size() == 1 && !ColourSchemeParameter(parameters.front())) {
    host.WriteErrorLine("Valid colours 0.." + std::to_string(kLastColourScheme));
    return 0;
  }
  return WriteTextOut(host, program, document);
}

}  // namespace

int RunViewerProgram(ProgramHost& host, const std::string& program) {
  try {
    LoadResult loaded = host.LoadOwnDocument();
    if (const std::optional<int> answered = AnswerAsked(host, program, loaded)) return *answered;
    if (!loaded.document) return Fail(host, program, RefusalOf(loaded));
    if (!host.OutputIsTerminal()) return WriteOutOrRefuse(host, program, *loaded.document);
    if (!host.InputIsTerminal()) {
      return Fail(host, program, "standard input and output must be a " + std::string(host.TerminalWord()));
    }
    host.RunViewer(*loaded.document);
  } catch (const std::exception& error) {
    // A start-up failure (no memory, no usable terminal); the terminal has
    // been given back.
    return Fail(host, program, error.what());
  }
  return 1;  // not reached: the run of the viewer ends the process
}

}  // namespace selfdoc
