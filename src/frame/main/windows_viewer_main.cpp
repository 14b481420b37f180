// The viewer runtime for Windows: a console program that shows the document
// bound to the end of its own executable, as the viewer does on other hosts.
//
// The document is loaded before the console is touched, so that a missing
// or damaged one gives a single line on standard error and exit code 1 with
// the console as it was. Into a pipe or a file, a document that allows its
// text to be sent to files writes its whole manuscript as text instead
// (`guide.exe > guide.txt`), with CR LF line ends.

#include <windows.h>

#include <atomic>
#include <cstdio>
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
#include "platform/services.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_session.h"
#include "platform/windows/win32_bookmark_store.h"
#include "platform/windows/win32_clock.h"
#include "platform/windows/win32_console_api.h"
#include "platform/windows/win32_console_keys.h"
#include "platform/windows/win32_environment.h"
#include "platform/windows/win32_expanded_memory.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_memory_arena.h"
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

// The name the program goes by in its messages: its file's, without ".exe".
std::string ProgramName(const std::optional<std::string>& self) {
  std::string name = self.value_or("selfdoc-viewer");
  const std::size_t separator = name.find_last_of("\\/");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  return name.empty() ? "selfdoc-viewer" : name;
}

// One line on standard error, whatever the message holds; exit code 1. The
// program's name is the document's file name, which may hold any character:
// it is quoted, so that it cannot act on a console that reads escape codes.
int Fail(const std::string& program, std::string_view message) {
  std::string said = program + ": ";
  for (const char c : message) said.push_back(c == '\n' || c == '\r' ? ' ' : c);
  std::string line = selfdoc::QuotedForMessage(said, true);
  line += "\r\n";
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(error, &mode)) {
    const std::wstring text = selfdoc::Utf16Of(line);
    WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  return 1;
}

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// The manuscript as text on standard output, with the system's line ends. A
// reader that goes away (`| more` ended) ends it quietly with code 0; any
// other failed write ends it with one line on standard error and code 1.
int WriteManuscriptToOutput(const std::string& program, const selfdoc::Document& document) {
  const bool written = selfdoc::WriteManuscriptText(document, /*utf8=*/true, [](std::string_view piece) {
    std::string text;
    text.reserve(piece.size() + 8);
    for (const char c : piece) {
      if (c == '\n') text.push_back('\r');
      text.push_back(c);
    }
    return selfdoc::WriteToStandardOutput(text);
  });
  const DWORD error = GetLastError();
  if (!written && (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE)) return 0;
  if (!written) return Fail(program, "cannot write the text: " + selfdoc::LastErrorText());
  return 0;
}

selfdoc::LoadResult LoadOwnDocument(const std::string& self, selfdoc::MemoryArena& arena) {
  std::string error;
  const std::unique_ptr<selfdoc::RandomAccessFile> file = selfdoc::OpenRandomAccessFile(self, error);
  if (!file) {
    selfdoc::LoadResult failed;
    failed.error = "cannot read " + self + ": " + error;
    return failed;
  }
  return selfdoc::LoadPayloadFrom(*file, self, &arena);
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
  session.emplace(api, options);
  heldConsole = &*session;
  exits.Push([&session, &shell] {
    heldConsole = nullptr;
    if (session) session->Restore();
    shell.WriteOut();
  });
  ConsoleDisplay display(*session, !environment.Variable("NO_COLOR").has_value());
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

}  // namespace

int main() {
  const std::optional<std::string> self = selfdoc::OwnExecutablePath();
  const std::string program = ProgramName(self);
  if (!self) return Fail(program, "cannot find this program's own executable");
  // The arena holds the viewer's memory image, the document's blocks first:
  // they are read straight into it.
  std::optional<selfdoc::Win32MemoryArena> arena;
  try {
    arena.emplace();
  } catch (const std::exception& error) {
    return Fail(program, error.what());
  }
  selfdoc::LoadResult loaded = LoadOwnDocument(*self, *arena);
  if (!loaded.document) {
    // Only a viewer without a document answers --version: a bound document
    // takes its parameter as a colour scheme.
    selfdoc::Win32Environment environment;
    if (loaded.error == selfdoc::kNoPayloadError && environment.Parameters().size() == 1 &&
        environment.Parameters()[0] == "--version") {
      selfdoc::WriteToStandardOutput(std::string("selfdoc-viewer ") + SELFDOC_VERSION + "\r\n" +
                                     std::string(selfdoc::kViewerIdentity) + "\r\n");
      return 0;
    }
    return Fail(program, loaded.error);
  }
  const bool outputIsConsole = IsConsole(STD_OUTPUT_HANDLE);
  if (!outputIsConsole && loaded.document->outputPermission() == selfdoc::OutputPermission::kFile) {
    return WriteManuscriptToOutput(program, *loaded.document);
  }
  // The author's choice to forbid sending the text to files holds here as
  // well. The viewer draws a full screen and reads keys: with a file or a pipe
  // on either side it would only wait for keys that never come.
  if (!outputIsConsole) return Fail(program, "the author of this document does not allow its text to be written out");
  if (!IsConsole(STD_INPUT_HANDLE)) return Fail(program, "standard input and output must be a console");
  try {
    RunOnConsole(*arena, *loaded.document);
  } catch (const std::exception& error) {
    return Fail(program, error.what());
  }
}
