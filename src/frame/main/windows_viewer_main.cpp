// The viewer runtime for Windows: a console program that shows the document
// bound to the end of its own executable, as the viewer does on other hosts.
// The start-up's decisions are the frame's (RunViewerProgram); this gives it
// the Windows host: the standard handles, the own file and the console. Into
// a pipe or a file the text is written with CR LF line ends.

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "document/payload.h"
#include "frame/entry_sequence.h"
#include "frame/program_start.h"
#include "platform/exit_chain.h"
#include "platform/services.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_look.h"
#include "platform/windows/console_session.h"
#include "platform/windows/win32_bookmark_store.h"
#include "platform/windows/win32_clock.h"
#include "platform/windows/win32_console_api.h"
#include "platform/windows/win32_console_keys.h"
#include "platform/windows/win32_environment.h"
#include "platform/windows/win32_expanded_memory.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_lone_console.h"
#include "platform/windows/win32_memory_arena.h"
#include "platform/windows/win32_output_failure.h"
#include "platform/windows/win32_printer.h"
#include "platform/windows/win32_process.h"
#include "platform/windows/win32_program_runner.h"
#include "platform/windows/win32_random_access_file.h"
#include "platform/windows/win32_shell_text.h"
#include "platform/windows/win32_swap_files.h"
#include "platform/windows/win32_text.h"

namespace {

// The console the control thread and a crash give back.
std::atomic<selfdoc::ConsoleSession*> heldConsole{nullptr};

void RestoreHeldConsole() noexcept {
  if (selfdoc::ConsoleSession* session = heldConsole.load()) session->Restore();
}

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Everything of the host that the program runs on. The exit chain is wired
// before the console is taken, so that every end after gives it back; the
// console's restore is the chain's first handler, so that it runs last.
[[noreturn]] void RunOnConsole(selfdoc::Win32MemoryArena& arena, selfdoc::Document& document) {
  using namespace selfdoc;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  ExitChain exits;
  Win32ShellText shell;  // outlives the chain, whose last handler writes it out
  Win32ExpandedMemory expandedMemory;
  Win32SwapFiles swapFiles;
  Win32ConsoleApi api(input, output);
  std::optional<ConsoleSession> session;
  Win32ExitWiring wiring(exits, &RestoreHeldConsole);
  Win32Environment environment;
  // Mouse events only when the reader asks: they take the console's own
  // selection (copying a command out of the text) away.
  ConsoleSession::Options options;
  options.mouse = environment.Variable("SELFDOC_MOUSE") == std::optional<std::string>("1");
  options.title = ConsoleTitleOf(document.title());
  session.emplace(api, options);
  heldConsole = &*session;
  exits.Push([&session, &shell] {
    heldConsole = nullptr;
    if (session) session->Restore();
    shell.WriteOut();
  });
  const ConsoleFacts consoleFacts = Win32ConsoleFacts(output, environment.Variable("WT_SESSION").has_value());
  ConsoleDisplay display(*session, !environment.Variable("NO_COLOR").has_value(), ConsoleGlyphsFor(consoleFacts),
                         ConsoleTakesSurrogatePairs(consoleFacts));
  Win32ConsoleKeys keys(input, *session, display, wiring);
  Win32Clock clock;
  Win32FileSystem files;
  Win32Process process(exits);
  process.SetSuspendNote([&session] { session->NoteResize(); });
  Win32Printer printer(environment.Variable("SELFDOC_PRINTER"), environment.Variable("PATH").value_or(""),
                       environment.Variable("PATHEXT").value_or(""),
                       environment.Variable("ComSpec").value_or("C:\\Windows\\System32\\cmd.exe"));
  Win32ProgramRunner runner(*session, wiring, input, environment);
  ProgramServices programs{runner, expandedMemory, swapFiles, arena};
  Win32BookmarkStore bookmarks(
      WindowsBookmarkFilePath(environment.Variable("SELFDOC_STATE"), environment.Variable("LOCALAPPDATA")));
  Services services{display, keys, clock, files, environment, exits, process, shell, printer, programs, bookmarks};
  RunEntrySequence(services, document);
}

// The Windows host as the start-up sees it.
class WindowsProgram final : public selfdoc::ProgramHost {
 public:
  explicit WindowsProgram(std::optional<std::string> self) : self_(std::move(self)) {}

  const std::vector<std::string>& Parameters() const override { return environment_.Parameters(); }
  std::optional<std::string> Variable(std::string_view name) const override { return environment_.Variable(name); }
  std::string_view TerminalWord() const override { return "console"; }

  selfdoc::LoadResult LoadOwnDocument() override {
    if (!self_) {
      selfdoc::LoadResult none;
      none.error = "cannot find this program's own executable";
      return none;
    }
    // The arena holds the viewer's memory image, the document's blocks
    // first: they are read straight into it.
    arena_.emplace();
    return selfdoc::LoadPayloadFromFile(*self_, selfdoc::OpenRandomAccessFile, &*arena_);
  }

  bool OutputIsTerminal() const override { return IsConsole(STD_OUTPUT_HANDLE); }
  bool InputIsTerminal() const override { return IsConsole(STD_INPUT_HANDLE); }
  // The program writes its text in UTF-8, which every editor on the system
  // reads; a console is written in UTF-16.
  bool TextInUtf8() const override { return true; }
  bool MessagesInUtf8() const override { return true; }

  bool WriteOutput(std::string_view piece, selfdoc::OutputFailure& failure) override {
    std::string text;
    text.reserve(piece.size() + 8);
    for (const char c : piece) {
      if (c == '\n') text.push_back('\r');
      text.push_back(c);
    }
    if (selfdoc::WriteToStandardOutput(text)) return true;
    failure = selfdoc::Win32OutputFailure(GetLastError());
    return false;
  }

  void WriteErrorLine(std::string_view said) override {
    const std::string line = std::string(said) + "\r\n";
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(error, &mode)) {
      const std::wstring text = selfdoc::Utf16Of(line);
      WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else if (error != nullptr && error != INVALID_HANDLE_VALUE) {
      WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
  }

  // A document started by a double click has a console of its own, which
  // closes with it: the reader gets to read why it did not open.
  void HoldMessage() override { selfdoc::HoldLoneConsoleForAKey(); }

  [[noreturn]] void RunViewer(selfdoc::Document& document) override { RunOnConsole(*arena_, document); }

 private:
  std::optional<std::string> self_;
  selfdoc::Win32Environment environment_;
  std::optional<selfdoc::Win32MemoryArena> arena_;
};

}  // namespace

int main() {
  std::optional<std::string> self = selfdoc::OwnExecutablePath();
  const std::string program = selfdoc::ProgramNameOf(self.value_or(""), "\\/", ".exe");
  WindowsProgram host(std::move(self));
  return selfdoc::RunViewerProgram(host, program);
}
