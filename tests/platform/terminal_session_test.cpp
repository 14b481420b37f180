// The terminal session on a pseudo-terminal and on pipes: the tty modes it
// sets and gives back, the size it learns, the keys raw input lets through,
// and the ESC-prefixed Alt it asks of the terminals that understand that.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/terminal_display.h"
#include "platform/host/terminal_keys.h"
#include "platform/host/terminal_session.h"
#include "support/key_event_text.h"
#include "support/test_name.h"

namespace selfdoc {
namespace {

// A pseudo-terminal in the shell's cooked modes: the session opens on its
// slave side; the test types and reads on the master side.
class PseudoTerminal {
 public:
  PseudoTerminal(int columns, int rows) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    slave_ = std::fopen(ptsname(master_), "r+");
    if (slave_ == nullptr) throw std::runtime_error("pty slave");
    SetSize(columns, rows);
    tcgetattr(fileno(slave_), &cooked_);
  }
  ~PseudoTerminal() {
    std::fclose(slave_);
    close(master_);
  }

  void SetSize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program has sent so far.
  std::string Sent() {
    std::string bytes;
    char buffer[4096];
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, 50) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  termios Modes() const {
    termios modes{};
    tcgetattr(fileno(slave_), &modes);
    return modes;
  }

  std::FILE* slave() { return slave_; }
  const termios& cooked() const { return cooked_; }

 private:
  int master_ = -1;
  std::FILE* slave_ = nullptr;
  termios cooked_{};
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TerminalSession::Options On(std::FILE* terminal, const char* type, bool handleSignals = false) {
  TerminalSession::Options options;
  options.input = terminal;
  options.output = terminal;
  options.terminalType = type;
  options.handleSignals = handleSignals;
  return options;
}

TEST(TerminalSession, RawModesWhileOpenAndTheShellsModesOnEveryEnd) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  PseudoTerminal pty(80, 25);
  TerminalSession session(On(pty.slave(), "xterm-256color"));
  const termios raw = pty.Modes();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u) << "the display places every character itself";
  EXPECT_EQ(raw.c_cc[VMIN], 1);

  session.RestoreTerminal();
  EXPECT_TRUE(SameModes(pty.Modes(), pty.cooked()));
  session.Resume();
  EXPECT_TRUE(SameModes(pty.Modes(), raw)) << "raw again after a program ran";
  TerminalSession::RestoreFromSignal();  // no signal handling: not this session's to give back
  EXPECT_TRUE(SameModes(pty.Modes(), raw));
  session.RestoreTerminal();
  EXPECT_TRUE(SameModes(pty.Modes(), pty.cooked()));
}

TEST(TerminalSession, SignalRestoreGivesTheShellsModesBack) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  PseudoTerminal pty(80, 25);
  TerminalSession session(On(pty.slave(), "xterm-256color", /*handleSignals=*/true));
  EXPECT_FALSE(SameModes(pty.Modes(), pty.cooked()));
  TerminalSession::RestoreFromSignal();
  EXPECT_TRUE(SameModes(pty.Modes(), pty.cooked()));
}

TEST(TerminalSession, SizeFromTheKernelAndAgainAfterAResize) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("LINES", "50", 1);  // stale: the kernel's size wins
  ::setenv("COLUMNS", "132", 1);
  PseudoTerminal pty(100, 30);
  TerminalSession session(On(pty.slave(), "xterm-256color", /*handleSignals=*/true));
  EXPECT_EQ(session.columns(), 100);
  EXPECT_EQ(session.lines(), 30);
  pty.SetSize(90, 40);
  EXPECT_FALSE(session.TakeResize()) << "no resize signal yet";
  std::raise(SIGWINCH);
  EXPECT_TRUE(session.TakeResize());
  EXPECT_EQ(session.columns(), 90);
  EXPECT_EQ(session.lines(), 40);
  ::unsetenv("LINES");
  ::unsetenv("COLUMNS");
}

// Keys read from a pseudo-terminal, through the session's raw modes.
struct KeysOnPty {
  // The session reads the locale when it opens.
  int utf8Locale = ::setenv("LC_ALL", "C.UTF-8", 1);
  PseudoTerminal pty{80, 25};
  TerminalSession session{On(pty.slave(), "xterm-256color")};
  TerminalDisplay display{session};
  TerminalKeys keys{session, display};
};

TEST(TerminalSession, RawInputLetsTheControlKeysThrough) {
  KeysOnPty on;
  PseudoTerminal& pty = on.pty;
  TerminalKeys& keys = on.keys;
  // Ctrl-S and Ctrl-Q would stop and start output, Ctrl-C and Ctrl-Z signal,
  // Ctrl-V quote the next key and CR turn into LF in the shell's modes.
  pty.Type("\x13\x11\x1a\x16\r\x03");
  std::vector<std::string> events;
  for (int i = 0; i < 6; ++i) events.push_back(testing::KeyEventText(keys.WaitKey()));
  EXPECT_EQ(events, (std::vector<std::string>{"13", "11", "1A", "16", "0D", "break"}));
  EXPECT_EQ(pty.Sent().find('\x13'), std::string::npos) << "nothing echoed";
}

TEST(TerminalSession, ABurstOfKeysIsReadAndDecodedWhole) {
  KeysOnPty on;
  PseudoTerminal& pty = on.pty;
  TerminalKeys& keys = on.keys;
  std::string burst;
  for (int i = 0; i < 50; ++i) burst += "\033OB";  // Down in keypad mode, held down
  pty.Type(burst);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(testing::KeyEventText(keys.WaitKey()), "50 ext") << i;
  EXPECT_FALSE(keys.KeyWaiting());
}

// A test's name from the terminal type of its case.
template <typename Case>
std::string TypeName(const ::testing::TestParamInfo<Case>& param) {
  std::string name;
  for (const char c : std::string(param.param.type)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

TEST(TerminalSession, ATerminalThatCannotAddressTheCursorIsRefused) {
  PseudoTerminal pty(80, 25);
  try {
    TerminalSession session(On(pty.slave(), "dumb"));
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "the terminal (TERM=dumb) cannot show a full-screen document");
  }
  EXPECT_EQ(pty.Sent(), "") << "nothing was sent";
  EXPECT_TRUE(SameModes(pty.Modes(), pty.cooked()));
}

struct AltCase {
  const char* type;
  bool asks;
  bool clears;  // no alternate screen: the screen is cleared on the way out
};

class EscapePrefixedAlt : public ::testing::TestWithParam<AltCase> {};

// xterm sends Alt as the eighth bit unless asked; its own setting is saved
// first and given back at every end, a signal's too. Terminals that send an
// ESC prefix anyway are not asked. On every terminal the padding marks
// ("$<50>" in the clear of vt100) are worked out, never sent, and one without
// an alternate screen is cleared at the end.
TEST_P(EscapePrefixedAlt, AskedOfXtermAndGivenBack) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  for (const bool bySignal : {false, true}) {
    PseudoTerminal pty(80, 25);
    TerminalSession session(On(pty.slave(), GetParam().type, /*handleSignals=*/bySignal));
    const std::string opened = pty.Sent();
    EXPECT_EQ(opened.find("\033[?1036s\033[?1036h") != std::string::npos, GetParam().asks) << GetParam().type;
    if (bySignal) {
      TerminalSession::RestoreFromSignal();
    } else {
      session.RestoreTerminal();
    }
    const std::string ended = pty.Sent();
    EXPECT_EQ(ended.find("\033[?1036r") != std::string::npos, GetParam().asks) << GetParam().type;
    EXPECT_EQ(ended.find("1036h"), std::string::npos);
    EXPECT_EQ((opened + ended).find("$<"), std::string::npos) << GetParam().type;
    EXPECT_EQ(ended.find("\033[H\033[J") != std::string::npos, GetParam().clears) << GetParam().type;
  }
}

INSTANTIATE_TEST_SUITE_P(Types, EscapePrefixedAlt,
                         ::testing::Values(AltCase{"xterm", true, false}, AltCase{"xterm-256color", true, false},
                                           AltCase{"tmux-256color", false, false}, AltCase{"screen", false, false},
                                           AltCase{"screen-256color", false, false}, AltCase{"linux", false, true},
                                           AltCase{"rxvt-unicode-256color", false, false},
                                           AltCase{"vt100", false, true}, AltCase{"vt102", false, true}),
                         TypeName<AltCase>);

// GNU screen (STY set) ignores the alternate screen unless told otherwise,
// and so does a terminal without one: the end clears the screen and puts the
// cursor on the last row for the shell's prompt, whatever the entry says.
struct EndCase {
  const char* type;
  bool insideScreen;
  const char* ending;  // what stands before the terminal's own screen comes back; "" for nothing
};

class EndOnTheShellsScreen : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOnTheShellsScreen, ClearsAndLeavesTheCursorOnTheLastRow) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  if (GetParam().insideScreen) {
    ::setenv("STY", "4242.pts-1.host", 1);
  } else {
    ::unsetenv("STY");
  }
  for (const bool bySignal : {false, true}) {
    PseudoTerminal pty(80, 25);
    TerminalSession session(On(pty.slave(), GetParam().type, /*handleSignals=*/bySignal));
    pty.Sent();
    if (bySignal) {
      TerminalSession::RestoreFromSignal();
    } else {
      session.RestoreTerminal();
    }
    const std::string ended = pty.Sent();
    const std::string clearAndLastRow = std::string(GetParam().ending);
    if (clearAndLastRow.empty()) {
      EXPECT_EQ(ended.find("\033[H\033[2J"), std::string::npos) << ended;
      EXPECT_EQ(ended.find("\033[25;1H"), std::string::npos) << ended;
    } else {
      EXPECT_NE(ended.find(clearAndLastRow), std::string::npos) << GetParam().type << ": " << ended;
    }
  }
  ::unsetenv("STY");
}

INSTANTIATE_TEST_SUITE_P(Types, EndOnTheShellsScreen,
                         ::testing::Values(EndCase{"screen", true, "\033[H\033[J\033[25;1H"},
                                           EndCase{"xterm-256color", true, "\033[H\033[2J\033[25;1H"},
                                           EndCase{"xterm-256color", false, ""},
                                           EndCase{"vt100", false, "\033[H\033[J\033[25;1H"}),
                         [](const ::testing::TestParamInfo<EndCase>& param) {
                           return selfdoc::testing::TestNameOf(param.param.type) +
                                  (param.param.insideScreen ? "_InsideScreen" : "");
                         });

}  // namespace
}  // namespace selfdoc
