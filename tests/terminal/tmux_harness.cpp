#include "tmux_harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace selfdoc::testing {
namespace {

constexpr const char* kTarget = "probe";

// Runs argv with its standard output captured; standard error is kept.
std::string RunCapturing(const std::vector<std::string>& argv, int* status) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    unsetenv("TMUX");
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[8192];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int code = -1;
  if (child > 0) waitpid(child, &code, 0);
  if (status != nullptr) *status = code;
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 1;
}

void ApplySgr(const std::vector<int>& codes, PaneCell& look) {
  if (codes.empty()) {
    look = PaneCell{};
    return;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) {
      look = PaneCell{};
    } else if (c == 1) {
      look.bold = true;
    } else if (c == 4) {
      look.underline = true;
    } else if (c == 5) {
      look.blink = true;
    } else if (c == 7) {
      look.reverse = true;
    } else if (c == 22) {
      look.bold = false;
    } else if (c == 24) {
      look.underline = false;
    } else if (c == 25) {
      look.blink = false;
    } else if (c == 27) {
      look.reverse = false;
    } else if (c >= 30 && c <= 37) {
      look.fg = c - 30;
    } else if (c >= 40 && c <= 47) {
      look.bg = c - 40;
    } else if (c >= 90 && c <= 97) {
      look.fg = c - 90 + 8;
    } else if (c >= 100 && c <= 107) {
      look.bg = c - 100 + 8;
    } else if (c == 39) {
      look.fg = -1;
    } else if (c == 49) {
      look.bg = -1;
    } else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? look.fg : look.bg) = codes[i + 2];
      i += 2;
    } else if ((c == 38 || c == 48) && i + 4 < codes.size() && codes[i + 1] == 2) {
      i += 4;  // direct colour: not used by the programs under test
    }
  }
}

// tmux by its full path, for the pane, whose PATH a test may change; "tmux"
// when it is not found along this process's PATH.
std::string TmuxPath() {
  const char* path = std::getenv("PATH");
  std::istringstream in(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(in, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/tmux";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "tmux";
}

// Where the harnesses of this run make their server folders: the build's
// tmux-scratch folder when the test run made one (ctest does, and checks at
// the end that nothing is left in it), else TMPDIR or /tmp.
std::string ScratchBase() {
  if (const char* build = std::getenv("SELFDOC_BUILD_DIR")) {
    const std::string scratch = std::string(build) + "/tmux-scratch";
    struct stat info {};
    if (stat(scratch.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return scratch;
  }
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// Text quoted as one word for sh.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A socket's path has room for about a hundred bytes.
constexpr std::size_t kSocketPathRoom = 100;

}  // namespace

PaneCells ParseCapture(const std::string& captured) {
  PaneCells rows;
  PaneCell look;
  for (const std::string& line : Lines(captured)) {
    std::vector<PaneCell> row;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\033') {
        if (i + 1 < line.size() && line[i + 1] == '[') {
          std::size_t end = i + 2;
          while (end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == ';' ||
                                       line[end] == ':')) {
            ++end;
          }
          if (end < line.size() && line[end] == 'm') {
            std::vector<int> codes;
            std::string params = line.substr(i + 2, end - i - 2);
            for (char& c : params) {
              if (c == ':') c = ';';
            }
            std::istringstream in(params);
            std::string part;
            while (std::getline(in, part, ';')) codes.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
            ApplySgr(codes, look);
          }
          i = end + 1;
        } else {
          i += 2;  // a two-byte escape (charset and the like)
        }
        continue;
      }
      const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
      PaneCell cell = look;
      cell.text = line.substr(i, length);
      row.push_back(cell);
      i += length;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool TmuxHarness::Available() {
  int status = -1;
  RunCapturing({"tmux", "-V"}, &status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TmuxHarness::TmuxHarness() = default;

TmuxHarness::~TmuxHarness() {
  if (started_) Tmux({"kill-server"});
  // tmux leaves its socket file behind when the server ends.
  if (!socket_.empty()) unlink(socket_.c_str());
  if (!folder_.empty()) rmdir(folder_.c_str());
}

bool TmuxHarness::MakeServerFolder() {
  std::string base = ScratchBase();
  std::string pattern = "/selfdoc-tmux-XXXXXX";
  if (base.size() + pattern.size() + std::strlen("/server") > kSocketPathRoom) base = "/tmp";
  pattern = base + pattern;
  if (mkdtemp(pattern.data()) == nullptr) return false;
  folder_ = pattern;
  socket_ = folder_ + "/server";
  return true;
}

std::string TmuxHarness::Tmux(const std::vector<std::string>& args, int* status) {
  std::vector<std::string> argv = {"tmux", "-S", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCapturing(argv, status);
}

bool TmuxHarness::Start(int columns, int rows, const std::vector<std::string>& argv,
                        const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<std::string> command = {"env", "-u", "LINES", "-u", "COLUMNS", "-u", "NO_COLOR", "-u", "COLORTERM", "-u", "STY",
                                      "TERM=tmux-256color", "LC_ALL=C.UTF-8",
                                      // No bookmark file in the home of whoever runs the tests.
                                      "SELFDOC_STATE=off",
                                      // Colours compared as the terminal's sixteen numbers.
                                      "SELFDOC_COLOURS=palette"};
  for (const auto& [name, value] : environment) command.push_back(name + "=" + value);
  if (folder_.empty() && !MakeServerFolder()) return false;
  // The pane's shell keeps the pane open after the program ends. Beside it a
  // watcher stops the server and removes its folder once this test process
  // is gone, also when it was killed or crashed before its destructor could;
  // it outlives the hang-up and TERM the server sends its panes at its end,
  // and ends by itself once the destructor has removed the socket.
  const std::string socket = ShellQuoted(socket_);
  const std::string watcher = "( trap '' HUP TERM; while kill -0 " + std::to_string(getpid()) +
                              " 2>/dev/null && [ -S " + socket + " ]; do sleep 1; done; [ -S " + socket + " ] && " +
                              ShellQuoted(TmuxPath()) + " -S " + socket + " kill-server; rm -f " + socket +
                              "; rmdir " + ShellQuoted(folder_) + " ) </dev/null >/dev/null 2>&1 & ";
  command.insert(command.end(), {"sh", "-c", watcher + "\"$@\"; echo \"[exit $?]\"; exec sleep 100000", "sh"});
  command.insert(command.end(), argv.begin(), argv.end());

  std::vector<std::string> args = {"start-server", ";", "set-option", "-s", "escape-time", "10", ";",
                                   "set-option", "-g", "status", "off", ";",
                                   "set-option", "-g", "default-terminal", "tmux-256color", ";",
                                   "new-session", "-d", "-s", kTarget, "-x", std::to_string(columns), "-y",
                                   std::to_string(rows)};
  args.insert(args.end(), command.begin(), command.end());
  started_ = true;  // before the server starts: the destructor stops it whatever happens next
  int status = -1;
  Tmux(args, &status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TmuxHarness::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", kTarget};
  // A lone ";" would end the tmux command.
  for (const std::string& key : keys) args.push_back(key == ";" ? "\\;" : key);
  Tmux(args);
}

void TmuxHarness::SendLiteral(const std::string& text) { Tmux({"send-keys", "-t", kTarget, "-l", text}); }

std::vector<std::string> TmuxHarness::CaptureText() {
  std::vector<std::string> rows = Lines(Tmux({"capture-pane", "-p", "-t", kTarget}));
  for (std::string& row : rows) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
  }
  return rows;
}

std::string TmuxHarness::ScreenText() {
  std::string text;
  for (const std::string& row : CaptureText()) text += row + "\n";
  return text;
}

// -N keeps trailing blanks, which carry their background colour.
PaneCells TmuxHarness::CaptureCells() { return ParseCapture(Tmux({"capture-pane", "-p", "-e", "-N", "-t", kTarget})); }

bool TmuxHarness::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxHarness::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        for (const std::string& row : CaptureText()) {
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

std::string TmuxHarness::Format(const std::string& format) {
  std::string text = Tmux({"display-message", "-p", "-t", kTarget, format});
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void TmuxHarness::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", kTarget, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

}  // namespace selfdoc::testing
