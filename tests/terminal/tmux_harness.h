#pragma once
// A program in a real terminal: a tmux server on a private socket (tmux -S, in
// a folder of its own under the run's scratch folder), one pane of a given size with TERM=tmux-256color, SELFDOC_STATE=off (no
// bookmark file kept), SELFDOC_COLOURS=palette (colours as the terminal's
// sixteen numbers) and LINES, COLUMNS, COLORTERM and STY unset; the extra
// environment of Start overrides these, keys sent by name, the pane captured as text or as cells with their
// colours. The server is killed and its socket and folder removed when the
// harness goes. Never touches another tmux server.

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace selfdoc::testing {

// One cell of a captured pane: its character as UTF-8 and its look. Colours
// are terminal colour numbers (0..255), -1 for the terminal's default.
struct PaneCell {
  std::string text = " ";
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

using PaneCells = std::vector<std::vector<PaneCell>>;

// Splits capture-pane -e output into cells, following its SGR sequences.
PaneCells ParseCapture(const std::string& captured);

class TmuxHarness {
 public:
  static bool Available();

  TmuxHarness();
  ~TmuxHarness();
  TmuxHarness(const TmuxHarness&) = delete;
  TmuxHarness& operator=(const TmuxHarness&) = delete;

  // Runs argv in a new pane of columns x rows, with the given extra
  // environment. When the program ends, the pane's shell prints "[exit N]"
  // on the normal screen and waits. False when tmux refused.
  bool Start(int columns, int rows, const std::vector<std::string>& argv,
             const std::vector<std::pair<std::string, std::string>>& environment = {});

  // Keys by tmux name: "F1", "BTab", "C-Left", "M-c", "Escape", "C-s", "BSpace".
  void SendKeys(const std::vector<std::string>& keys);
  void SendLiteral(const std::string& text);

  // The visible rows as UTF-8, trailing blanks cut.
  std::vector<std::string> CaptureText();
  // The same rows, one a line, for failure messages.
  std::string ScreenText();
  PaneCells CaptureCells();

  // Polls the pane until text shows (or the condition holds); false on timeout.
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(15));
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(15));

  // tmux display -p FORMAT for the pane, e.g. "#{cursor_flag}".
  std::string Format(const std::string& format);
  void Resize(int columns, int rows);

  const std::string& socket() const { return socket_; }

 private:
  std::string Tmux(const std::vector<std::string>& args, int* status = nullptr);
  bool MakeServerFolder();

  std::string folder_;
  std::string socket_;
  bool started_ = false;
};

}  // namespace selfdoc::testing
