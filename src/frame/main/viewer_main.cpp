// The viewer runtime: shows the document bound to the end of its own
// executable. selfdoc-viewer itself carries none; `selfdoc build` appends one.
// The start-up's decisions are the frame's (RunViewerProgram); this gives it
// the POSIX host: the standard streams, the own file and the terminal.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "document/payload.h"
#include "frame/entry_sequence.h"
#include "frame/program_start.h"
#include "platform/exit_chain.h"
#include "platform/host/file_bookmark_store.h"
#include "platform/host/host_locale.h"
#include "platform/host/hyperlink_support.h"
#include "platform/host/posix_clock.h"
#include "platform/host/posix_environment.h"
#include "platform/host/posix_executable.h"
#include "platform/host/posix_expanded_memory.h"
#include "platform/host/posix_files.h"
#include "platform/host/posix_handed_over_place.h"
#include "platform/host/posix_printer.h"
#include "platform/host/posix_memory_arena.h"
#include "platform/host/posix_output_failure.h"
#include "platform/host/posix_process.h"
#include "platform/host/posix_program_runner.h"
#include "platform/host/posix_random_access_file.h"
#include "platform/host/posix_swap_files.h"
#include "platform/host/posix_shell_text.h"
#include "platform/host/quiet_write.h"
#include "platform/host/terminal_display.h"
#include "platform/host/terminal_keys.h"
#include "platform/host/terminal_session.h"
#include "platform/services.h"

namespace {

// An environment variable, nullopt when it is not set.
std::optional<std::string_view> OptionalVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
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
  // The place handed over writes itself out from the chain, to its end.
  FileBookmarkStore bookmarks(BookmarkFilePath(std::getenv("SELFDOC_STATE"), std::getenv("XDG_STATE_HOME"),
                                               std::getenv("HOME")));
  HandedOverPlace place(bookmarks, std::getenv("SELFDOC_WATCH_PLACE"), exits);
  unsetenv("SELFDOC_WATCH_PLACE");  // this viewer's alone: not for the programs it runs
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
  display.SetHyperlinks(TerminalTakesHyperlinks(OptionalVariable("TERM"), OptionalVariable("SELFDOC_HYPERLINKS")));
  TerminalKeys keys(*session, display);
  PosixClock clock;
  PosixFileSystem files;
  PosixEnvironment environment(argc, argv, executable);
  PosixProcess process(exits);
  PosixPrinter printer(environment.Variable("SELFDOC_PRINTER"), environment.Variable("PATH"));
  PosixProgramRunner runner(*session);
  ProgramServices programs{runner, expandedMemory, swapFiles, arena};
  Services services{display, keys, clock, files, environment, exits, process, shell, printer, programs, place};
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
    selfdoc::LoadResult loaded = selfdoc::LoadPayloadFromFile(candidate, selfdoc::OpenRandomAccessFile, &arena);
    const bool carriesPayload = loaded.error != selfdoc::kNoPayloadError;
    if (carriesPayload || !first) first = OwnDocument{std::move(candidate), std::move(loaded)};
    if (carriesPayload) break;
  }
  return first;
}

// The POSIX host as the start-up sees it.
class PosixProgram final : public selfdoc::ProgramHost {
 public:
  PosixProgram(int argc, char** argv) : argc_(argc), argv_(argv) {
    for (int i = 1; i < argc; ++i) {
      if (argv[i] != nullptr) parameters_.emplace_back(argv[i]);
    }
  }

  const std::vector<std::string>& Parameters() const override { return parameters_; }
  std::optional<std::string> Variable(std::string_view name) const override {
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  std::string_view TerminalWord() const override { return "terminal"; }

  selfdoc::LoadResult LoadOwnDocument() override {
    // The arena holds the viewer's memory image, the document's blocks
    // first: they are read straight into it.
    arena_.emplace();
    std::optional<OwnDocument> own = ::LoadOwnDocument(Argv0(), *arena_);
    if (!own) {
      selfdoc::LoadResult none;
      none.error = "cannot find this program's own executable";
      return none;
    }
    executable_ = std::move(own->executable);
    return std::move(own->loaded);
  }

  bool OutputIsTerminal() const override { return isatty(STDOUT_FILENO) != 0; }
  bool InputIsTerminal() const override { return isatty(STDIN_FILENO) != 0; }
  bool TextInUtf8() const override { return selfdoc::AdoptLocaleIsUtf8(); }
  bool MessagesInUtf8() const override {
    return selfdoc::LocaleNamesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  }

  bool WriteOutput(std::string_view text, selfdoc::OutputFailure& failure) override {
    const int error = selfdoc::WriteAllQuietly(STDOUT_FILENO, text.data(), text.size());
    if (error != 0) failure = selfdoc::PosixOutputFailure(error);
    return error == 0;
  }
  void WriteErrorLine(std::string_view line) override {
    std::string text(line);
    text.push_back('\n');
    std::fputs(text.c_str(), stderr);
  }

  [[noreturn]] void RunViewer(selfdoc::Document& document) override {
    RunOnTerminal(argc_, argv_, executable_, *arena_, document);
  }

  const char* Argv0() const { return argc_ > 0 ? argv_[0] : nullptr; }

 private:
  int argc_;
  char** argv_;
  std::vector<std::string> parameters_;
  std::optional<selfdoc::PosixMemoryArena> arena_;
  std::string executable_;
};

}  // namespace

int main(int argc, char** argv) {
  PosixProgram host(argc, argv);
  const char* argv0 = host.Argv0();
  return selfdoc::RunViewerProgram(host, selfdoc::ProgramNameOf(argv0 != nullptr ? argv0 : "", "/"));
}
