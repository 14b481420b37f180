// terminal_probe: shows a known screen on the real terminal backend and
// reports the keys it reads, for the tmux tests and the byte benchmark.
//
//   terminal_probe [--log FILE] [--crash-key]   known screen; q ends
//   terminal_probe --bench                      text screen; 1 changes a cell,
//                                               2 scrolls rows 2..24, q ends
// With --crash-key, x raises SIGSEGV. Ctrl-C ends as Ctrl-Break does: the
// terminal is given back, "^C" is written and the exit code is 255.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/host/terminal_display.h"
#include "platform/host/terminal_keys.h"
#include "platform/host/terminal_session.h"
#include "probe_screen.h"

namespace {

using selfdoc::CursorState;
using selfdoc::KeyEvent;
using selfdoc::ScreenGrid;

struct Arguments {
  const char* logPath = nullptr;
  bool crashKey = false;
  bool bench = false;
};

Arguments Parse(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      arguments.logPath = argv[++i];
    } else if (std::strcmp(argv[i], "--crash-key") == 0) {
      arguments.crashKey = true;
    } else if (std::strcmp(argv[i], "--bench") == 0) {
      arguments.bench = true;
    }
  }
  return arguments;
}

void Draw(ScreenGrid& grid, bool bench) {
  if (bench) {
    selfdoc::probe::DrawTextScreen(grid);
  } else {
    selfdoc::probe::DrawKnownScreen(grid);
  }
}

int Run(const Arguments& arguments) {
  std::FILE* log = arguments.logPath != nullptr ? std::fopen(arguments.logPath, "a") : nullptr;
  selfdoc::TerminalSession session;
  selfdoc::TerminalDisplay display(session);
  selfdoc::TerminalKeys keys(session, display);
  ScreenGrid grid(display.RowCount());
  const CursorState hidden{1, 1, 0, 0};
  display.SetBlink(false);
  Draw(grid, arguments.bench);
  int step = 0;
  for (;;) {
    display.Present(grid, hidden);
    const KeyEvent event = keys.WaitKey();
    if (event.kind == KeyEvent::Kind::kResize) {
      grid.resize(display.RowCount());
      Draw(grid, arguments.bench);
    }
    const std::string line = selfdoc::probe::DescribeEvent(event, grid.rows());
    if (log != nullptr) {
      std::fprintf(log, "%s\n", line.c_str());
      std::fflush(log);
    }
    if (event.kind == KeyEvent::Kind::kBreak) {
      session.RestoreTerminal();
      const char caret[] = "^C\n";
      [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, caret, sizeof caret - 1);
      std::_Exit(255);
    }
    const bool plain = event.kind == KeyEvent::Kind::kKey && !event.key.extended;
    if (plain && event.key.code == 'q') break;
    if (plain && event.key.code == 'x' && arguments.crashKey) std::raise(SIGSEGV);
    if (arguments.bench && plain && event.key.code == '1') {
      selfdoc::probe::ChangeOneCell(grid, ++step);
    } else if (arguments.bench && plain && event.key.code == '2') {
      selfdoc::probe::ScrollTextRows(grid, 2, 24, ++step);
      display.NoteScroll(2, 24, -1);
    } else if (!arguments.bench) {
      selfdoc::probe::AddLogLine(grid, line);
    }
  }
  if (log != nullptr) std::fclose(log);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(Parse(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "terminal_probe: %s\n", error.what());
    return 1;
  }
}
