#pragma once
// The viewer program's start, the same on every host: what it answers on
// --help and --version, when it refuses and with which message, when it
// writes its text out instead of showing it, and when it takes the terminal.
// The program's main gives the host's streams, its own file and the run on
// the terminal; this decides.
//
// The document is loaded before the terminal is touched, so that a missing or
// damaged one gives a single line on standard error and exit code 1 with the
// terminal as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "platform/output_failure.h"

namespace selfdoc {

// What the program's main supplies of its host.
class ProgramHost {
 public:
  virtual ~ProgramHost() = default;

  // The parameters after the program's name.
  virtual const std::vector<std::string>& Parameters() const = 0;
  // A variable of the process environment.
  virtual std::optional<std::string> Variable(std::string_view name) const = 0;
  // What the host calls the screen the viewer runs on ("terminal", "console").
  virtual std::string_view TerminalWord() const = 0;

  // The document bound to this program's own executable, or why there is
  // none. May throw std::exception for a start-up failure (no memory).
  virtual LoadResult LoadOwnDocument() = 0;

  virtual bool OutputIsTerminal() const = 0;
  virtual bool InputIsTerminal() const = 0;
  // Whether the text written out is UTF-8 (else its ASCII stand-ins).
  virtual bool TextInUtf8() const = 0;
  // Whether standard error shows UTF-8 (else messages are quoted in ASCII).
  virtual bool MessagesInUtf8() const = 0;

  // Writes text to standard output, each "\n" as the host's line end. False,
  // with failure told, when a write failed.
  virtual bool WriteOutput(std::string_view text, OutputFailure& failure) = 0;
  // Writes one line to standard error, adding the host's line end.
  virtual void WriteErrorLine(std::string_view line) = 0;
  // After a refusal at start-up, before the program ends: a host whose
  // window closes with the program lets the reader read the message.
  virtual void HoldMessage() {}

  // Takes the terminal and runs the viewer on document; never returns. May
  // throw std::exception for a start-up failure (no usable terminal), with
  // the terminal given back.
  [[noreturn]] virtual void RunViewer(Document& document) = 0;
};

// The name the program goes by in its messages: the last part of path (after
// any of separators), without suffix (matched in any case, ".exe"), else
// "selfdoc-viewer".
std::string ProgramNameOf(std::string_view path, std::string_view separators, std::string_view suffix = {});

// What --help says, and of what.
struct HelpFacts {
  std::string_view program;
  std::string_view title;         // the document's; empty where none is bound
  std::string_view terminalWord;  // as ProgramHost::TerminalWord
  bool utf8 = true;               // the program's name and title quoted for UTF-8
};

// The few lines --help writes: what the program is, its help key, its
// parameter and the settings it reads.
std::string HelpText(const HelpFacts& facts);

// Decides and does the program's start; the exit code, where the program ends
// without running the viewer.
int RunViewerProgram(ProgramHost& host, const std::string& program);

}  // namespace selfdoc
