// Outside addresses on their way to the terminal: the status row's text and
// the OSC 8 sequence without any control byte of the address, which terminals
// are sent them, and the bytes the terminal display writes around a link.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pipe_terminal.h"
#include "platform/host/hyperlink_support.h"
#include "platform/hyperlink.h"

namespace selfdoc {
namespace {

using testing::PipeTerminal;

struct EscapeCase {
  const char* name;
  std::string address;
  std::string shown;  // PrintableAddress
  std::string start;  // Osc8Start
};

TEST(Hyperlink, AddressesLoseTheirControlsAndArePercentEncodedInOsc8) {
  const std::vector<EscapeCase> cases = {
      {"plain", "https://example.org/a?b=1&c=2#d", "https://example.org/a?b=1&c=2#d",
       "\x1b]8;;https://example.org/a?b=1&c=2#d\x1b\\"},
      {"an escape that would end the sequence and start another", "https://a.example/\x1b\\\x1b]8;;https://b",
       "https://a.example/\\]8;;https://b", "\x1b]8;;https://a.example/\\]8;;https://b\x1b\\"},
      {"BEL, DEL, newline", "http://x/\x07y\x7f\nz", "http://x/yz", "\x1b]8;;http://x/yz\x1b\\"},
      {"C1 controls in UTF-8 and alone", "http://x/\xC2\x9B" "2J\x9c" "k", "http://x/2Jk", "\x1b]8;;http://x/2Jk\x1b\\"},
      {"a blank and UTF-8 percent-encoded", "http://x/a b\xC3\xA9", "http://x/a b\xC3\xA9",
       "\x1b]8;;http://x/a%20b%C3%A9\x1b\\"},
      {"the tail of a character is no C1 control", "http://x/\xE2\x80\x9C", "http://x/\xE2\x80\x9C",
       "\x1b]8;;http://x/%E2%80%9C\x1b\\"},
      {"nothing but controls", "\x1b\x07\x01", "", ""},
      {"too long to be a hyperlink", "http://x/" + std::string(kMaxHyperlinkAddress, 'a'),
       "http://x/" + std::string(kMaxHyperlinkAddress, 'a'), ""},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintableAddress(c.address), c.shown);
    EXPECT_EQ(Osc8Start(c.address), c.start);
  }
}

TEST(Hyperlink, TerminalsThatTakeThem) {
  struct Case {
    std::optional<std::string_view> term;
    std::optional<std::string_view> setting;
    bool takes;
  };
  for (const Case c : {Case{"xterm-256color", std::nullopt, true}, Case{"tmux-256color", std::nullopt, true},
                       Case{"linux", std::nullopt, false}, Case{"dumb", std::nullopt, false},
                       Case{"vt100", std::nullopt, false}, Case{std::nullopt, std::nullopt, false},
                       Case{"linux", "1", true}, Case{"xterm", "0", false}}) {
    SCOPED_TRACE(std::string(c.term.value_or("(none)")) + " " + std::string(c.setting.value_or("")));
    EXPECT_EQ(TerminalTakesHyperlinks(c.term, c.setting), c.takes);
  }
}

// A grid with "see example now" on row 2 and its middle word a link in attr.
ScreenGrid LinkedGrid(int rows, TextAttr attr, TextAttr drawnIn, std::string address) {
  ScreenGrid grid(rows);
  const std::string text = "see example now";
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const bool inLink = i >= 4 && i <= 10;
    grid.SetCellAt(ScreenGrid::IndexOf(i + 1, 2), ScreenCell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]),
                                      inLink ? drawnIn : TextAttr{0x07}});
  }
  grid.SetHyperlinks({GridHyperlink{2, 5, 11, attr, std::move(address)}});
  return grid;
}

constexpr CursorState kHidden{1, 1, 0, 0};

TEST(Hyperlink, TheDisplayWritesTheLinksCellsInsideOsc8) {
  PipeTerminal terminal("xterm-256color");
  terminal.display->SetHyperlinks(true);
  const ScreenGrid grid = LinkedGrid(terminal.display->RowCount(), 0x0B, 0x0B, "https://example.org/\x1b]0;owned\x07");
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  const std::string start = "\x1b]8;;https://example.org/]0;owned\x1b\\";
  const std::size_t at = out.find(start);
  ASSERT_NE(at, std::string::npos) << ::testing::PrintToString(out);
  const std::size_t end = out.find("\x1b]8;;\x1b\\", at + start.size());
  ASSERT_NE(end, std::string::npos);
  // Between them the link's text, in its colour (SGR only).
  std::string inside = out.substr(at + start.size(), end - at - start.size());
  std::string text;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] == '\x1b') {
      i = inside.find_first_of("mHf", i);
      continue;
    }
    text += inside[i];
  }
  EXPECT_EQ(text, "example");
  // No byte of the address's own controls got out: one OSC 8 start, one end.
  EXPECT_EQ(out.find("\x1b]0;"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  // The next present writes it again (a cell drawn over would have ended it).
  terminal.display->Present(grid, kHidden);
  EXPECT_NE(terminal.TakeOutput().find(start), std::string::npos);
}

TEST(Hyperlink, NoOsc8WhereTheTerminalTakesNoneOrTheLinkIsDrawnOver) {
  struct Case {
    const char* name;
    bool on;
    TextAttr drawnIn;
  };
  for (const Case c : {Case{"off", false, 0x0B}, Case{"drawn over in another colour", true, 0x30}}) {
    SCOPED_TRACE(c.name);
    PipeTerminal terminal("xterm-256color");
    terminal.display->SetHyperlinks(c.on);
    terminal.display->Present(LinkedGrid(terminal.display->RowCount(), 0x0B, c.drawnIn, "https://example.org/"),
                              kHidden);
    const std::string out = terminal.TakeOutput();
    EXPECT_EQ(out.find("\x1b]8;"), std::string::npos);
    EXPECT_NE(out.find("example"), std::string::npos);
  }
}

}  // namespace
}  // namespace selfdoc
