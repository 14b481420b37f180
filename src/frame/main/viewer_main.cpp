// The viewer runtime: shows the document bound to the end of its own
// executable. selfdoc-viewer itself carries none; `selfdoc build` appends one.
//
// The document is loaded before the terminal is touched, so that a missing or
// damaged one gives a single line on standard error and exit code 1 with the
// terminal as it was.
//
// Into a pipe or a file, a document that allows its text to be sent to files
// writes its whole manuscript as text instead (`./guide > guide.txt`).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "document/payload.h"
#include "document/viewer_identity.h"
#include "frame/entry_sequence.h"
#include "output/manuscript_text.h"
#include "platform/exit_chain.h"
#include "platform/message_quote.h"
#include "platform/output_failure.h"
#include "platform/host/file_bookmark_store.h"
#include "platform/host/host_locale.h"
#include "platform/host/posix_clock.h"
#include "platform/host/posix_environment.h"
#include "platform/host/posix_executable.h"
#include "platform/host/posix_expanded_memory.h"
#include "platform/host/posix_files.h"
#include "platform/host/posix_printer.h"
#include "platform/host/posix_memory_arena.h"
#include "platform/host/posix_process.h"
#include "platform/host/posix_program_runner.h"
#include "platform/host/posix_swap_files.h"
#include "platform/host/posix_shell_text.h"
#include "platform/host/quiet_write.h"
#include "platform/host/terminal_display.h"
#include "platform/host/terminal_keys.h"
#include "platform/host/terminal_session.h"
#include "platform/services.h"

namespace {

// The name the program was run by (a bound document has its own name).
std::string ProgramName(const char* argv0) {
  const std::string_view run = argv0 != nullptr ? argv0 : "";
  const std::size_t slash = run.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? run : run.substr(slash + 1);
  return base.empty() ? "selfdoc-viewer" : std::string(base);
}

// One line on standard error, whatever the message holds; exit code 1. The
// program's name is the document's file name, which may hold any byte: it
// is quoted, so that it cannot act on the terminal.
int Fail(const std::string& program, std::string_view message) {
  std::string text = program + ": ";
  for (const char c : message) text.push_back(c == '\n' || c == '\r' ? ' ' : c);
  const bool utf8 = selfdoc::LocaleNamesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  std::string line = selfdoc::QuotedForMessage(text, utf8);
  line.push_back('\n');
  std::fputs(line.c_str(), stderr);
  return 1;
}

// The manuscript as text on standard output. A reader that goes away (`| head`)
// ends it quietly with code 0, as a reader of a pipe expects; any other failed
// write (a full disk) ends it with one line on standard error and code 1.
int WriteManuscriptToOutput(const std::string& program, const selfdoc::Document& document) {
  int error = 0;
  const bool written = selfdoc::WriteManuscriptText(document, selfdoc::AdoptLocaleIsUtf8(), [&error](std::string_view piece) {
    error = selfdoc::WriteAllQuietly(STDOUT_FILENO, piece.data(), piece.size());
    return error == 0;
  });
  if (!written && selfdoc::ReaderWentAway(error)) return 0;
  if (!written) return Fail(program, std::string("cannot write the text: ") + std::strerror(error));
  return 0;
}

// A signal that ends the viewer ends the program it runs first, so that the
// terminal is given back once nothing else writes to it.
void EndOnSignal(int signalNumber) noexcept {
  selfdoc::PosixProgramRunner::EndProgramFromSignal(signalNumber);
  selfdoc::TerminalSession::RestoreFromSignal();
}

// Everything of the host that the program runs on. The exit chain is wired
// before the terminal is opened, so that a signal at any time after gives the
// terminal back; the terminal's restore is the chain's first handler, so that
// it runs last, after the viewer's own.
[[noreturn]] void RunOnTerminal(int argc, char** argv, const std::string& executable, selfdoc::PosixMemoryArena& arena,
                                selfdoc::Document& document) {
  using namespace selfdoc;
  ExitChain exits;
  std::optional<TerminalSession> session;
  PosixShellText shell;  // outlives the chain, whose last handler writes it out
  // The swap unit's handlers give these back at the end.
  PosixExpandedMemory expandedMemory;
  PosixSwapFiles swapFiles;
  ExitChainWiring wiring(exits, &EndOnSignal);
  // Mouse reports only when the reader asks: they take the terminal's own
  // selection (copying a command out of the text) away.
  TerminalSession::Options options;
  const char* mouse = std::getenv("SELFDOC_MOUSE");
  options.mouse = mouse != nullptr && std::string_view(mouse) == "1";
  session.emplace(options);
  exits.Push([&session, &shell] {
    if (session) session->RestoreTerminal();
    // Text meant for the shell (a refused colour parameter, the "^C" of
    // Ctrl-Break) comes after the terminal is given back, so that it stays on
    // the shell's screen.
    shell.WriteOut();
  });
  TerminalDisplay display(*session);
  TerminalKeys keys(*session, display);
  PosixClock clock;
  PosixFileSystem files;
  PosixEnvironment environment(argc, argv, executable);
  PosixProcess process(exits);
  PosixPrinter printer(environment.Variable("SELFDOC_PRINTER"), environment.Variable("PATH").value_or(""));
  PosixProgramRunner runner(*session);
  ProgramServices programs{runner, expandedMemory, swapFiles, arena};
  FileBookmarkStore bookmarks(BookmarkFilePath(std::getenv("SELFDOC_STATE"), std::getenv("XDG_STATE_HOME"),
                                               std::getenv("HOME")));
  Services services{display, keys, clock, files, environment, exits, process, shell, printer, programs, bookmarks};
  RunEntrySequence(services, document);
}

// The document bound to this program's own executable, and where that lies.
// Of the files the program may have been run from, the first that carries a
// payload is this one (a damaged payload is told as it is); where none does,
// the first file found, whose error says that no document is bound.
struct OwnDocument {
  std::string executable;
  selfdoc::LoadResult loaded;
};

std::optional<OwnDocument> LoadOwnDocument(const char* argv0, selfdoc::MemoryArena& arena) {
  const char* path = std::getenv("PATH");
  std::optional<OwnDocument> first;
  for (std::string& candidate : selfdoc::OwnExecutableCandidates(argv0, path != nullptr ? path : "")) {
    selfdoc::LoadResult loaded = selfdoc::LoadPayloadFromFile(candidate, &arena);
    const bool carriesPayload = loaded.error != selfdoc::kNoPayloadError;
    if (carriesPayload || !first) first = OwnDocument{std::move(candidate), std::move(loaded)};
    if (carriesPayload) break;
  }
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  // The arena holds the viewer's memory image, the document's blocks first:
  // they are read straight into it.
  std::optional<selfdoc::PosixMemoryArena> arena;
  try {
    arena.emplace();
  } catch (const std::exception& error) {
    return Fail(program, error.what());
  }
  std::optional<OwnDocument> own = LoadOwnDocument(argc > 0 ? argv[0] : nullptr, *arena);
  if (!own) return Fail(program, "cannot find this program's own executable");
  selfdoc::LoadResult& loaded = own->loaded;
  if (!loaded.document) {
    // Only a viewer without a document answers --version: a bound document
    // takes its parameter as a colour scheme.
    if (loaded.error == selfdoc::kNoPayloadError && argc == 2 && std::string_view(argv[1]) == "--version") {
      std::printf("selfdoc-viewer %s\n%s\n", SELFDOC_VERSION, std::string(selfdoc::kViewerIdentity).c_str());
      return 0;
    }
    return Fail(program, loaded.error);
  }
  const bool outputIsTerminal = isatty(STDOUT_FILENO) != 0;
  if (!outputIsTerminal && loaded.document->outputPermission() == selfdoc::OutputPermission::kFile) {
    return WriteManuscriptToOutput(program, *loaded.document);
  }
  // The author's choice to forbid sending the text to files holds here as
  // well. The viewer draws a full screen and reads keys: with a file or a pipe
  // on either side it would only write control codes and wait for keys that
  // never come.
  if (!outputIsTerminal) return Fail(program, "the author of this document does not allow its text to be written out");
  if (isatty(STDIN_FILENO) == 0) return Fail(program, "standard input and output must be a terminal");
  try {
    RunOnTerminal(argc, argv, own->executable, *arena, *loaded.document);
  } catch (const std::exception& error) {
    // A start-up failure (no usable terminal); the terminal has been given back.
    return Fail(program, error.what());
  }
}
