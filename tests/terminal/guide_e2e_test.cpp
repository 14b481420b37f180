// The built guide in a real terminal: a tmux pane on a private server. Each
// step's expected screen is what the scripted backend draws for the same
// document (read back from the guide's own payload) after the same keys.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "built_program.h"
#include "document/payload.h"
#include "platform/host/colour_map.h"
#include "platform/host/posix_random_access_file.h"
#include "screen/keyboard.h"
#include "support/image_builder.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "support/viewer_harness.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;

// A key as tmux names it and as the viewer receives it.
struct Key {
  // The name handed to SendKeys for the pane; the scripted side never reads it.
  std::string tmuxName;
  // Picks how the scripted backend is fed: true goes through Extended() with a scan code, false
  // through Key() with a character byte.
  bool extended;
  // A scan code when extended is set, otherwise the byte of the character. Both sides get the same
  // key only while this and tmuxName agree.
  std::uint8_t code;
};

const Key kDown{"Down", true, scan::kDown};
const Key kPgDn{"NPage", true, scan::kPgDn};
const Key kEnd{"End", true, scan::kEnd};
const Key kHome{"Home", true, scan::kHome};
const Key kRight{"Right", true, scan::kRight};
// tmux writes Alt as M-, while the viewer receives the combination as one extended scan code, not
// as the letter c.
const Key kAltC{"M-c", true, scan::kAltC};
const Key kB{"B", false, 'B'};
const Key kS{"S", false, 'S'};
// Ctrl with a letter gives the letter's code less 64: S is 83, so Ctrl-S is 19.
const Key kCtrlS{"C-s", false, 19};
const Key kEsc{"Escape", false, 27};
const Key kN{"N", false, 'N'};
const Key kQ{"Q", false, 'Q'};
// Closes the entry menu the guide opens on.
const Key kC{"C", false, 'C'};
const Key kEnter{"Enter", false, 13};
const Key kM{"M", false, 'M'};
const Key kI{"I", false, 'I'};
const Key kZ{"z", false, 'z'};
const Key kX{"X", false, 'X'};
const Key kF{"F", false, 'F'};
const Key kG{"G", false, 'G'};
const Key kR{"R", false, 'R'};

using selfdoc::testing::PaneCells;
using selfdoc::testing::TmuxHarness;

// Expected() and GuidePane::Rows() both pass through here, so that their results can be compared
// as whole vectors. Only rows that are empty strings go, and only from the end: an empty row
// between two filled ones stays, and row numbers keep their meaning.
std::vector<std::string> Trimmed(std::vector<std::string> rows) {
  // Trailing empty rows do not count: a capture may leave them out.
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The colours of rows first..last of a capture.
std::vector<std::vector<std::pair<int, int>>> Colours(const PaneCells& cells, int first, int last) {
  // Rows count from 1, so first must be at least 1. A capture with fewer rows than last gives a
  // shorter result, and a row is only as long as its captured cells, which is why a test that
  // compares colours needs text in the row it looks at.
  std::vector<std::vector<std::pair<int, int>>> colours;
  for (int y = first; y <= last && y <= static_cast<int>(cells.size()); ++y) {
    std::vector<std::pair<int, int>> row;
    for (const auto& cell : cells[static_cast<std::size_t>(y - 1)]) row.emplace_back(cell.fg, cell.bg);
    colours.push_back(row);
  }
  return colours;
}

// The guide in an 80-column pane, run by a small script that says how it
// ended and in what state it left the terminal's modes.
class GuidePane {
 public:
  // A constructor cannot use ASSERT, so the outcome of the start is kept in started_ and each test
  // asks started() before it sends a key. The directory is named after the process, so two panes
  // alive at once in one process would share it.
  GuidePane(const fs::path& guide, int rows) {
    directory_ = fs::temp_directory_path() / ("selfdoc-guide-e2e-" + std::to_string(getpid()));
    fs::create_directories(directory_);
    const fs::path script = directory_ / "run.sh";
    // The exit code is saved at once because the stty call would overwrite $?. A minus before
    // icanon in stty's list means line mode is still off, which the script reports as raw. The
    // temporary stream is closed at the end of the statement, so the script is complete before
    // tmux starts it.
    std::ofstream(script) << "\"$1\"\n"
                             "code=$?\n"
                             "case \"$(stty -a)\" in *-icanon*) modes=raw;; *) modes=cooked;; esac\n"
                             "echo \"guide ended $code, tty $modes\"\n";
    // sh takes the script's path as $0 and the guide's as $1. PATH has the value that Expected()
    // gives the scripted viewer, so both sides see the same one.
    started_ = tmux_.Start(80, rows, {"sh", script.string(), guide.string()}, {{"PATH", "/usr/bin:/bin"}});
  }
  ~GuidePane() {
    // With an error_code, remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  GuidePane(const GuidePane&) = delete;
  GuidePane& operator=(const GuidePane&) = delete;

  bool started() const { return started_; }
  TmuxHarness& tmux() { return tmux_; }
  // Feeds the pane only. A test that calls this directly must add the key to its own list before
  // it compares with Expected(), which Step() does by itself.
  void Send(const Key& key) { tmux_.SendKeys({key.tmuxName}); }
  std::vector<std::string> Rows() { return Trimmed(tmux_.CaptureText()); }

  // Polls until the pane shows rows; gives the last capture.
  std::vector<std::string> WaitFor(const std::vector<std::string>& rows) {
    // Each poll overwrites shown, so a wait that runs out still returns the last screen, and the
    // caller's EXPECT_EQ prints how it differs from the expected one.
    std::vector<std::string> shown;
    tmux_.WaitUntil([&] {
      shown = Rows();
      return shown == rows;
    });
    return shown;
  }
  // The first row that holds text, once one does.
  std::string WaitForLine(const std::string& text) {
    // Stays empty when the wait ends without the text. Callers get the whole row, so comparing it
    // with a full string also checks that nothing else stands on it.
    std::string found;
    tmux_.WaitUntil([&] {
      for (const std::string& row : Rows()) {
        if (row.find(text) != std::string::npos) {
          found = row;
          return true;
        }
      }
      return false;
    });
    return found;
  }

 private:
  TmuxHarness tmux_;
  fs::path directory_;
  bool started_ = false;
};

class GuideEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    // A fatal failure inside a helper only returns from that helper; the wrapper makes SetUp stop
    // as well, before guide_ is used.
    ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide_));
    LoadResult loaded = LoadPayloadFromFile(guide_.string(), OpenRandomAccessFile);
    ASSERT_TRUE(loaded.document.has_value()) << loaded.error;
    // The scripted backend draws from these blocks. A test that runs a document of its own and
    // calls Expected() must replace them first, or the two sides show different documents.
    blocks_ = loaded.document->blocks();
  }

  // What the scripted backend shows after the keys, rows of the given count.
  std::vector<std::string> Expected(const std::vector<Key>& keys, int rows = 25) const {
    // Each call starts a new viewer and replays all keys from the beginning, so nothing carries
    // over between calls and keys must be the full history, not just the latest key.
    HarnessOptions options;
    options.rows = rows;
    options.environment["PATH"] = "/usr/bin:/bin";
    ViewerHarness h(blocks_, options);
    BesideThePrograms(h);
    for (const Key& key : keys) {
      if (key.extended) {
        h.Extended(key.code);
      } else {
        h.Key(key.code);
      }
    }
    // The keys are queued before the run, and the grid is read once the run is over.
    h.RunWholeViewer();
    return Trimmed(ScreenRows(h.grid()));
  }

  // Sends the key, adds it to keys, and checks that the pane shows what the
  // scripted backend shows after all of them.
  void Step(GuidePane& pane, std::vector<Key>& keys, const Key& key) {
    // The key joins the list before Expected() is called, since the replay has to include it. A
    // mismatch is not fatal: the later steps still run, each compared with its own full replay.
    keys.push_back(key);
    pane.Send(key);
    const std::vector<std::string> expected = Expected(keys);
    EXPECT_EQ(pane.WaitFor(expected), expected) << "after " << key.tmuxName;
  }

  // The program's directory as the pane's program finds it, with the
  // HELP.DOC that lies there (the build root's beside the guide).
  void BesideThePrograms(ViewerHarness& h) const {
    // programDirectory_ is empty until BindFixture() sets it, so the guide's own folder is the
    // default.
    const fs::path directory = programDirectory_.empty() ? guide_.parent_path() : programDirectory_;
    h.scripted.environment.programDirectory = directory.string();
    std::ifstream help(directory / "HELP.DOC", std::ios::binary);
    if (help) {
      // The parentheses round the first iterator keep the line from being parsed as a function
      // declaration. The file is read in binary, so the scripted viewer gets its bytes unchanged.
      const std::string text((std::istreambuf_iterator<char>(help)), std::istreambuf_iterator<char>());
      h.scripted.files.AddFile((directory / "HELP.DOC").string(), text);
    }
  }

  // Rows 1..25 of the scripted screen after the keys, as attributes.
  std::vector<std::vector<TextAttr>> ExpectedAttrs(const std::vector<Key>& keys) const {
    // Runs with the harness's default options, unlike Expected(), which sets the row count and
    // PATH. Use it for screens of 80 x 25 only, as the loops below assume that size.
    ViewerHarness h(blocks_);
    BesideThePrograms(h);
    // The casts to void give both branches of the conditional the same type and drop the results.
    for (const Key& key : keys) key.extended ? (void)h.Extended(key.code) : (void)h.Key(key.code);
    h.RunWholeViewer();
    std::vector<std::vector<TextAttr>> rows;
    for (int y = 1; y <= 25; ++y) {
      std::vector<TextAttr> row;
      // AttrAt counts from 1 and the result from 0: the cell in row 12, column 5 is rows[11][4].
      for (int x = 1; x <= 80; ++x) row.push_back(h.AttrAt(x, y));
      rows.push_back(row);
    }
    return rows;
  }

  // A bound document of its own: the viewer runtime with a fixture appended.
  fs::path BindFixture(const fixtures::FixtureDocument& doc, const std::string& name) {
    const fs::path viewer = fs::path(std::getenv("SELFDOC_BUILD_DIR")) / "selfdoc-viewer";
    // The process number keeps test programs that run at the same time from writing over each
    // other's document.
    const fs::path out = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    testing::BindFixture(viewer, doc, out);
    bound_.push_back(out);
    // From here on BesideThePrograms() looks in the temporary folder instead of the guide's, so a
    // fixture must be bound before the first call of Expected(). blocks_ is not touched; the test
    // sets it.
    programDirectory_ = out.parent_path();
    return out;
  }

  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so bound files go either way. The error_code form
    // keeps a file that cannot be removed from throwing.
    std::error_code ignored;
    for (const fs::path& path : bound_) fs::remove(path, ignored);
  }

  fs::path guide_;
  fs::path programDirectory_;  // of the program in the pane, when not the guide
  DocumentBlocks blocks_;
  std::vector<fs::path> bound_;
};

TEST_F(GuideEndToEnd, ShowsWhatTheScriptedBackendDraws) {
  GuidePane pane(guide_, 25);
  ASSERT_TRUE(pane.started());
  const std::vector<std::string> first = Expected({});
  // Trimmed() drops empty rows at the end, so 25 rows are left only if the last one holds text.
  ASSERT_EQ(first.size(), 25u) << "the first screen reaches the status line";
  EXPECT_EQ(pane.WaitFor(first), first);
  // The viewer draws on the alternate screen with the cursor hidden; tmux reports these as 1 and
  // 0.
  EXPECT_EQ(pane.tmux().Format("#{alternate_on}"), "1");
  EXPECT_EQ(pane.tmux().Format("#{cursor_flag}"), "0");

  std::vector<Key> keys;
  // C comes first because the guide opens on its entry menu, and the keys after it are meant for
  // the text. Every step is checked against a replay of all keys before it.
  for (const Key& key : {kC, kDown, kDown, kPgDn, kEnd, kHome, kRight, kRight, kS, kPgDn, kHome, kCtrlS, kB, kPgDn}) {
    Step(pane, keys, key);
  }
}

TEST_F(GuideEndToEnd, AltCChangesTheColours) {
  GuidePane pane(guide_, 25);
  ASSERT_TRUE(pane.started());
  pane.WaitFor(Expected({}));
  pane.Send(kC);
  pane.WaitFor(Expected({kC}));
  TmuxHarness& tmux = pane.tmux();
  // Taken only after the screen without the menu has been waited for, so that the title line's
  // colours are those of the text view.
  const auto before = Colours(tmux.CaptureCells(), 1, 1);

  // The first scheme after the guide's own that changes the title line's
  // colours; 19 presses in all come back to the start.
  const auto start = ExpectedAttrs({kC});
  std::vector<Key> keys{kC};
  std::size_t presses = 0;
  do {
    // The count is found on the scripted side alone; the pane gets its presses afterwards. Index 0
    // is row 1, the title line.
    keys.push_back(kAltC);
    ++presses;
  } while (presses < 19 && ExpectedAttrs(keys)[0] == start[0]);
  // Reaching 19 means the whole round was tried without a different title line, and the pane would
  // then have no change to wait for.
  ASSERT_LT(presses, 19u) << "some scheme colours the title line otherwise";
  for (std::size_t i = 0; i < presses; ++i) pane.Send(kAltC);
  EXPECT_TRUE(tmux.WaitUntil([&] { return Colours(tmux.CaptureCells(), 1, 1) != before; }))
      << "Alt-C changes the colours";
  EXPECT_EQ(pane.Rows(), Expected(keys)) << "and not the text";
  // Sends what is left of the round: if 2 presses changed the title line, 17 more make 19.
  for (std::size_t i = presses; i < 19; ++i) pane.Send(kAltC);
  EXPECT_TRUE(tmux.WaitUntil([&] { return Colours(tmux.CaptureCells(), 1, 1) == before; }))
      << "19 presses come back to the first scheme";
}

TEST_F(GuideEndToEnd, BMarksTheBottomRow) {
  GuidePane pane(guide_, 25);
  ASSERT_TRUE(pane.started());
  // Down until the bottom row of the window holds text, so that its colours
  // show in a capture (tmux leaves trailing blanks out).
  std::vector<Key> keys{kC};
  while (keys.size() < 30 && Expected(keys)[23].empty()) keys.push_back(kDown);
  // The list was built on the scripted side first; the pane now gets the same keys in one go, and
  // only the final screen is awaited.
  for (const Key& key : keys) pane.Send(key);
  pane.WaitFor(Expected(keys));
  TmuxHarness& tmux = pane.tmux();
  const auto before = Colours(tmux.CaptureCells(), 1, 25);

  pane.Send(kB);
  std::vector<std::vector<std::pair<int, int>>> marked;
  EXPECT_TRUE(tmux.WaitUntil([&] {
    // marked keeps the last capture polled, and the row by row comparison below uses that one
    // rather than a newer screen.
    marked = Colours(tmux.CaptureCells(), 1, 25);
    return marked != before;
  }));
  ASSERT_EQ(marked.size(), before.size());
  for (std::size_t y = 0; y < marked.size(); ++y) {
    // Index 23 is row 24, the last row of the text window; row 25 below it is the status line and
    // must keep its colours.
    if (y == 23) {
      EXPECT_NE(marked[y], before[y]) << "the marked row";
    } else {
      EXPECT_EQ(marked[y], before[y]) << "row " << y + 1;
    }
  }
  pane.Send(kB);
  EXPECT_TRUE(tmux.WaitUntil([&] { return Colours(tmux.CaptureCells(), 1, 25) == before; }))
      << "B again takes the mark away";
}

TEST_F(GuideEndToEnd, EscWithTheEntryMenuKeepsTheViewer) {
  GuidePane pane(guide_, 25);
  ASSERT_TRUE(pane.started());
  std::vector<Key> keys;
  pane.WaitFor(Expected({}));
  Step(pane, keys, kC);
  Step(pane, keys, kDown);
  // C closed the menu, so this Esc opens it again instead of asking whether to quit. The N after
  // it must leave the viewer running, which the Q then shows by ending it.
  Step(pane, keys, kEsc);
  Step(pane, keys, kN);
  pane.Send(kQ);
  // The script's line proves two things at once: exit code 0, and a terminal back in line mode.
  EXPECT_EQ(pane.WaitForLine("guide ended"), "guide ended 0, tty cooked");
}

TEST_F(GuideEndToEnd, EscThenNKeepsTheViewerAndQEndsIt) {
  // The guide has an entry menu, which Esc opens; a document without one
  // asks the quit question.
  fixtures::FixtureDocument doc;
  doc.title = "No menu";
  doc.AddLines(100);
  // Replaces the guide's blocks with those of the document bound below, so that Expected() draws
  // what the pane's program shows.
  blocks_ = doc.BuildBlocks();
  GuidePane pane(BindFixture(doc, "selfdoc-no-menu"), 25);
  ASSERT_TRUE(pane.started());
  std::vector<Key> keys;
  pane.WaitFor(Expected({}));
  Step(pane, keys, kDown);

  // Not done with Step(), because the question's row and the cursor are looked at before the next
  // key.
  keys.push_back(kEsc);
  pane.Send(kEsc);
  const std::string question = pane.WaitForLine("Quit? (Y/N) Y");
  EXPECT_EQ(question.substr(0, 15), "  Quit? (Y/N) Y");
  EXPECT_EQ(pane.Rows(), Expected(keys));
  // tmux counts from 0: the cursor is visible, in column 15 of row 25, on the Y that ends the 15
  // characters checked above.
  EXPECT_EQ(pane.tmux().Format("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 14 24");

  Step(pane, keys, kN);
  EXPECT_EQ(pane.tmux().Format("#{cursor_flag}"), "0");

  pane.Send(kQ);
  EXPECT_EQ(pane.WaitForLine("guide ended"), "guide ended 0, tty cooked");
  // After the end the terminal is on its normal screen again and the cursor is visible.
  EXPECT_EQ(pane.tmux().Format("#{alternate_on}"), "0");
  EXPECT_EQ(pane.tmux().Format("#{cursor_flag}"), "1");
}

TEST_F(GuideEndToEnd, XRunsTheMarkedProgramAndTheViewerComesBackAsItWas) {
  const fs::path hello = fs::temp_directory_path() / ("selfdoc-hello-" + std::to_string(getpid()));
  std::ofstream(hello) << "#!/bin/sh\necho \"hello from $1 $2\"\n";
  fs::permissions(hello, fs::perms::owner_all);
  bound_.push_back(hello);
  fixtures::FixtureDocument doc;
  doc.title = "Programs";
  doc.AddLine("A program to run:");
  // The words after the path become the script's arguments: $1 is "the" and $2 is "marker", hence
  // the line "hello from the marker" expected below.
  doc.AddLine("[X:" + hello.string() + " the marker]Say hello");
  doc.AddLines(40);
  blocks_ = doc.BuildBlocks();
  GuidePane pane(BindFixture(doc, "selfdoc-programs"), 25);
  ASSERT_TRUE(pane.started());
  std::vector<Key> keys;
  pane.WaitFor(Expected({}));
  Step(pane, keys, kDown);
  // Text and colours are both kept from before the program runs, to be compared after the viewer
  // has returned.
  const std::vector<std::string> before = pane.Rows();
  TmuxHarness& tmux = pane.tmux();
  const PaneCells colours = tmux.CaptureCells();

  pane.Send(kX);  // the one marker in the window runs at once
  const std::string prompt = "Press any key to return to text viewer";
  ASSERT_NE(pane.WaitForLine(prompt), "");
  const std::vector<std::string> shown = tmux.CaptureText();
  ASSERT_EQ(shown.size(), 25u);
  EXPECT_EQ(shown[0], "Executing " + hello.string()) << "the name as written";
  EXPECT_EQ(shown[1], "hello from the marker");
  // The prompt has 38 characters, so (80 - 38) / 2 = 21 blanks go before it and it starts in
  // column 22.
  EXPECT_EQ(shown[24], std::string((80 - prompt.size()) / 2, ' ') + prompt) << "centred on the bottom row";
  const selfdoc::testing::PaneCell first = tmux.CaptureCells()[24][(80 - prompt.size()) / 2];
  EXPECT_EQ(std::make_pair(first.fg, first.bg), std::make_pair(11, 0)) << "yellow on black";
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0") << "on the screen the program left";

  pane.Send(kZ);
  EXPECT_EQ(pane.WaitFor(before), before);
  EXPECT_EQ(Colours(tmux.CaptureCells(), 1, 25), Colours(colours, 1, 25));
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag}"), "1 0");
  // X and z were never added to keys, so the replay knows only two Downs. A match shows that
  // running the program left the viewer's position as it was.
  Step(pane, keys, kDown);  // and goes on from there
  pane.Send(kQ);
  EXPECT_EQ(pane.WaitForLine("guide ended"), "guide ended 0, tty cooked");
}

TEST_F(GuideEndToEnd, ResizedPaneShowsThirtyEightLines) {
  GuidePane pane(guide_, 25);
  ASSERT_TRUE(pane.started());
  std::vector<Key> keys;
  pane.WaitFor(Expected({}));
  Step(pane, keys, kC);
  Step(pane, keys, kDown);
  // The pane is resized while the viewer runs, but the expected screen comes from a viewer that
  // had 40 rows from the start: both must end up alike.
  pane.tmux().Resize(80, 40);
  const std::vector<std::string> expected = Expected(keys, 40);
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_EQ(pane.WaitFor(expected), expected);
  EXPECT_EQ(pane.tmux().Format("#{pane_height}"), "40");
  // Rows 2..39 hold lines 2..39: the figure on the status line says 39.
  EXPECT_EQ(expected[39].substr(0, 8), " L:   39") << "row 40 is the status line";
}

TEST_F(GuideEndToEnd, TwentyEntriesOpenOnTheirMenu) {
  fixtures::FixtureDocument doc;
  doc.title = "Twenty";
  for (int k = 1; k <= 20; ++k) {
    doc.AddSection("Section " + std::to_string(k), {"Text of section " + std::to_string(k), "more", "and more"});
  }
  doc.infoLines = {"About this document", "", "Written for the menu's test"};
  blocks_ = doc.BuildBlocks();
  GuidePane pane(BindFixture(doc, "selfdoc-twenty"), 25);
  ASSERT_TRUE(pane.started());
  TmuxHarness& tmux = pane.tmux();

  // Two columns of 10 entries of 10 characters: columns 16 and 56, rows 10 to 19.
  std::vector<Key> keys;
  const std::vector<std::string> menu = Expected(keys);
  EXPECT_EQ(pane.WaitFor(menu), menu);
  {
    ViewerHarness h(blocks_);
    h.RunWholeViewer();
    // Ten columns, 16 to 25, hold the entry, so the shorter "Section 1" is expected with one blank
    // behind it.
    EXPECT_EQ(RowText(h.grid(), 10, 16, 25, true), "Section 1 ");
    EXPECT_EQ(RowText(h.grid(), 19, 16, 25), "Section 10");
    EXPECT_EQ(RowText(h.grid(), 10, 56, 65), "Section 11");
    EXPECT_EQ(RowText(h.grid(), 11, 56, 65), "Section 12");
  }
  // Takes x and y counted from 1, as in the RowText calls. The capture must contain the cell, so
  // it is used only where an entry's text stands.
  const auto cellColour = [](const PaneCells& cells, int x, int y) {
    const auto& cell = cells[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
    return std::make_pair(cell.fg, cell.bg);
  };
  const PaneCells start = tmux.CaptureCells();
  // Entry 1 is at column 16, row 10, and entry 2 just below. Their two looks serve as the
  // reference for the reopened menu.
  const auto highlight = cellColour(start, 16, 10);
  const auto normal = cellColour(start, 16, 11);
  ASSERT_NE(highlight, normal) << "entry 1 is highlighted";

  // From entry 1, 11 Downs lead to entry 12: past the 10 of the first column to the second row of
  // the second, at column 56, row 11.
  for (int i = 0; i < 11; ++i) keys.push_back(kDown);
  for (int i = 0; i < 11; ++i) pane.Send(kDown);
  EXPECT_EQ(pane.WaitFor(Expected(keys)), Expected(keys));
  Step(pane, keys, kEnter);
  EXPECT_EQ(pane.Rows()[1], "Text of section 12");

  Step(pane, keys, kM);
  // Step() has already waited for the menu's text, so this capture shows the menu opened again by
  // M.
  const PaneCells reopened = tmux.CaptureCells();
  EXPECT_EQ(cellColour(reopened, 56, 11), highlight) << "entry 12 is highlighted again";
  EXPECT_EQ(cellColour(reopened, 16, 10), normal);
  Step(pane, keys, kEnter);
  // Kept so that closing the information window can be checked against the same screen.
  const std::vector<std::string> text = pane.Rows();

  Step(pane, keys, kI);
  EXPECT_NE(pane.Rows()[7].find("About this document"), std::string::npos);
  Step(pane, keys, kZ);
  EXPECT_EQ(pane.Rows(), text) << "the screen beneath comes back";
}

TEST_F(GuideEndToEnd, TSendsToANewFileAndPPrintsIntoThePrinterFile) {
  fixtures::FixtureDocument doc;
  doc.title = "Output";
  doc.outputPermission = 2;
  doc.AddLine("First line");
  doc.AddLine("Second " + fixtures::kEmphasis1 + "bold" + fixtures::kControl5);
  const fs::path program = BindFixture(doc, "selfdoc-output");
  const selfdoc::testing::TempDir directory;
  const std::string printerFile = directory / "printer.out";
  // GuidePane always runs its own script with a fixed environment; this test needs its own working
  // directory and printer setting, so it drives tmux directly.
  TmuxHarness tmux;
  // The program runs in the scratch directory, so that the name typed is short.
  ASSERT_TRUE(tmux.Start(80, 25, {"sh", "-c", "cd \"$0\" && exec \"$1\"", directory.path(), program.string()},
                         {{"PATH", "/usr/bin:/bin"}, {"SELFDOC_PRINTER", printerFile}}));
  ASSERT_TRUE(tmux.WaitForText("First line"));
  // The returned check holds copies of both strings, as it is called after contentIs has returned.
  // A file that does not exist yet counts as not ready, so it can be polled from the moment the
  // key is sent.
  const auto contentIs = [](const std::string& path, const std::string& expected) {
    return [path, expected] { return fs::exists(path) && selfdoc::testing::ReadBytes(path) == expected; };
  };

  tmux.SendKeys({"T", "W"});
  ASSERT_TRUE(tmux.WaitForText("Filename to send to:"));
  tmux.SendLiteral("out.txt");
  tmux.SendKeys({"Enter"});
  // A text file of this host: its lines end in LF alone.
  const std::string text = "\n\nFirst line\nSecond <bold>\n";
  // The whole file is compared, so a partly written one does not pass. The emphasised word comes
  // out between < and >.
  EXPECT_TRUE(tmux.WaitUntil(contentIs(directory / "out.txt", text))) << selfdoc::testing::ReadBytes(directory / "out.txt");

  tmux.SendKeys({"P", "Enter", "W"});  // the dot-matrix family, the whole manuscript
  ASSERT_TRUE(tmux.WaitForText("Printing page length:"));
  tmux.SendLiteral("13");
  tmux.SendKeys({"Enter", "N", "N"});
  // The number and its full stop follow 72 blanks; the six line ends finish that line and leave
  // five empty ones under it.
  auto pageHeader = [](int page) {
    std::string h = std::string(72, ' ') + std::to_string(page) + ".";
    for (int i = 0; i < 6; ++i) h += "\r\n";
    return h;
  };
  // ESC C sets the page length, here 0x0D = 13 lines; ESC E and ESC F switch bold on and off. The
  // strings are split after \x1B because C, E and F are hex digits and would be read as part of
  // the escape. Page 1 ends with a form feed, while page 2 is filled up with line ends: 6 in the
  // header and 7 after the text make 13.
  const std::string printed = "\x1B" "C\x0D" + pageHeader(1) + "First line\r\n\f" + pageHeader(2) +
                              "Second \x1B" "Ebold\x1B" "F\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  EXPECT_TRUE(tmux.WaitUntil(contentIs(printerFile, printed))) << selfdoc::testing::ReadBytes(printerFile);
  tmux.SendKeys({"Q"});
  EXPECT_TRUE(tmux.WaitForText("[exit 0]"));
}

TEST_F(GuideEndToEnd, FindPaintsTheHitOnTheTwelfthRowAndRepeatFindsTheNext) {
  GuidePane pane(guide_, 25);
  ASSERT_TRUE(pane.started());
  TmuxHarness& tmux = pane.tmux();
  pane.WaitFor(Expected({}));
  std::vector<Key> keys{kC, kF};
  const std::string word = "sections";
  // The scripted side needs one Key per letter, while the pane gets the word through SendLiteral
  // below. Both lists must spell the same input in the same order.
  for (const char c : word) keys.push_back(Key{std::string(1, c), false, static_cast<std::uint8_t>(c)});
  keys.push_back(kEnter);
  keys.push_back(kG);
  pane.Send(kC);
  pane.Send(kF);
  tmux.SendLiteral(word);
  pane.Send(kEnter);
  pane.Send(kG);

  // Turns the hit's attribute into the colours a 16-colour terminal shows, so that captured cells
  // can be compared with it.
  const TerminalLook hit = LookOf(MakeAttr(0, 3), ColourDepth::kSixteen, false);
  // The row's cells in the hit colour, as the scripted backend paints them and
  // as the pane shows them.
  const auto hitColumns = [&](const std::vector<std::vector<TextAttr>>& attrs) {
    std::vector<int> columns;
    // Index 11 is row 12, and the columns are given counted from 1, as in shownColumns.
    for (int x = 1; x <= 80; ++x) {
      if (attrs[11][static_cast<std::size_t>(x - 1)] == MakeAttr(0, 3)) columns.push_back(x);
    }
    return columns;
  };
  const auto shownColumns = [&] {
    std::vector<int> columns;
    const PaneCells cells = tmux.CaptureCells();
    for (std::size_t y = 0; y < cells.size(); ++y) {
      for (std::size_t x = 0; x < cells[y].size(); ++x) {
        if (cells[y][x].fg == hit.fg && cells[y][x].bg == hit.bg) {
          // This check sits inside a polled function, so a painted cell on another row fails the
          // test even if a later capture is right. The text is therefore awaited before the
          // colours are polled.
          EXPECT_EQ(y, 11u) << "only row 12 is painted";
          columns.push_back(static_cast<int>(x) + 1);
        }
      }
    }
    return columns;
  };

  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "R" : "F");
    if (repeat) {
      // Added to keys rather than starting a new list: the second round's replay holds the whole
      // search and then the repeat.
      keys.push_back(kR);
      pane.Send(kR);
    }
    const std::vector<std::string> expected = Expected(keys);
    EXPECT_EQ(pane.WaitFor(expected), expected);
    const std::vector<int> painted = hitColumns(ExpectedAttrs(keys));
    // Fatal, because front() below needs at least one painted column.
    ASSERT_EQ(painted.size(), word.size()) << "the scripted backend paints the word on row 12";
    EXPECT_EQ(expected[11].substr(static_cast<std::size_t>(painted.front() - 1), word.size()), word);
    std::vector<int> shown;
    tmux.WaitUntil([&] {
      shown = shownColumns();
      return shown == painted;
    });
    EXPECT_EQ(shown, painted);
  }
}

// At 80 x 12 the window is rows 2 to 11: a hit far down the text stands on
// the window's middle row, painted, and not on row 12, the status row.
TEST_F(GuideEndToEnd, AtTwelveRowsAFindHitStandsInsideTheWindow) {
  fixtures::FixtureDocument doc;
  doc.title = "Find";
  doc.AddLines(200);
  doc.lines[149] += " needle";
  const fs::path program = BindFixture(doc, "selfdoc-find-small");
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 12, {program.string()}, {{"PATH", "/usr/bin:/bin"}}));
  ASSERT_TRUE(tmux.WaitForText("Line 10")) << tmux.ScreenText();
  tmux.SendKeys({"F"});
  ASSERT_TRUE(tmux.WaitForText("Text to find:")) << tmux.ScreenText();
  tmux.SendLiteral("needle");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("search?")) << tmux.ScreenText();
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitUntil([&] {
    const std::vector<std::string> rows = tmux.CaptureText();
    return rows.size() >= 6 && rows[1] == "Line 146" && rows[5] == "Line 150 needle";
  })) << tmux.ScreenText();

  const TerminalLook hit = LookOf(MakeAttr(0, 3), ColourDepth::kSixteen, false);
  const PaneCells cells = tmux.CaptureCells();
  std::string painted;
  for (std::size_t y = 0; y < cells.size(); ++y) {
    for (const auto& cell : cells[y]) {
      if (cell.fg == hit.fg && cell.bg == hit.bg) {
        EXPECT_EQ(y, 5u) << "only the hit's row is painted";
        // Gathers the text of the cells in the hit's colours. Comparing it with the word
        // afterwards shows that neither a letter less nor a blank more is painted.
        painted += cell.text;
      }
    }
  }
  EXPECT_EQ(painted, "needle") << tmux.ScreenText();
  tmux.SendKeys({"Q"});
  EXPECT_TRUE(tmux.WaitForText("[exit 0]")) << tmux.ScreenText();
}

// At 80 x 12 the information window holds 8 of 10 lines: its bottom edge
// marks that more follow, and Down scrolls them.
TEST_F(GuideEndToEnd, AtTwelveRowsTheInformationWindowScrollsItsLines) {
  fixtures::FixtureDocument doc;
  doc.title = "Info";
  doc.AddLines(30);
  for (int i = 1; i <= 10; ++i) doc.infoLines.push_back("Information line " + std::to_string(i));
  const fs::path program = BindFixture(doc, "selfdoc-info-small");
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 12, {program.string()}, {{"PATH", "/usr/bin:/bin"}}));
  ASSERT_TRUE(tmux.WaitForText("Line 10")) << tmux.ScreenText();
  // row is an index from 0, so rowHas(2, ...) looks at row 3. The returned check copies row and
  // text but refers to tmux, which must outlive it.
  const auto rowHas = [&tmux](std::size_t row, const std::string& text) {
    return [&tmux, row, text] {
      const std::vector<std::string> rows = tmux.CaptureText();
      return rows.size() > row && rows[row].find(text) != std::string::npos;
    };
  };
  tmux.SendKeys({"I"});
  // The box on rows 2 to 11, its lines on rows 3 to 10; the mark on its
  // bottom edge, in column 40.
  EXPECT_TRUE(tmux.WaitUntil(rowHas(2, "Information line 1 "))) << tmux.ScreenText();
  EXPECT_TRUE(tmux.WaitUntil(rowHas(10, "\u25bc"))) << tmux.ScreenText();
  // At the first line nothing lies above, so the top edge carries no mark yet.
  EXPECT_EQ(tmux.CaptureText()[1].find("\u25b2"), std::string::npos) << tmux.ScreenText();
  tmux.SendKeys({"Down", "Down"});
  EXPECT_TRUE(tmux.WaitUntil(rowHas(9, "Information line 10"))) << tmux.ScreenText();
  EXPECT_TRUE(tmux.WaitUntil(rowHas(1, "\u25b2"))) << tmux.ScreenText();
  EXPECT_EQ(tmux.CaptureText()[10].find("\u25bc"), std::string::npos) << tmux.ScreenText();
  tmux.SendKeys({"x"});
  EXPECT_TRUE(tmux.WaitUntil(rowHas(2, "Line 2"))) << tmux.ScreenText();
  tmux.SendKeys({"Q"});
  EXPECT_TRUE(tmux.WaitForText("[exit 0]")) << tmux.ScreenText();
}

// At 80 x 12 with a banner of three title lines (rows 1 to 5), Esc in the
// menu opens the quit box on rows 6 to 12, below the banner.
TEST_F(GuideEndToEnd, AtTwelveRowsTheQuitBoxLeavesTheBannerWhole) {
  fixtures::FixtureDocument doc;
  doc.title = "Banner";
  doc.bannerLines = {"Title one", "Title two", "Title three"};
  doc.AddSection("First", {"a", "b"});
  doc.AddSection("Second", {"c"});
  const fs::path program = BindFixture(doc, "selfdoc-quit-small");
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 12, {program.string()}, {{"PATH", "/usr/bin:/bin"}}));
  ASSERT_TRUE(tmux.WaitForText("Title three")) << tmux.ScreenText();
  // Holds the banner as drawn before the question, for the row by row comparison below.
  const std::vector<std::string> menu = tmux.CaptureText();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Quit ? (Y/N)")) << tmux.ScreenText();
  const std::vector<std::string> asked = tmux.CaptureText();
  // The box reaches the last row, so a full capture has 12 rows; fewer would make the indexes
  // below run past the end.
  ASSERT_EQ(asked.size(), 12u) << tmux.ScreenText();
  for (std::size_t row = 0; row < 5; ++row) EXPECT_EQ(asked[row], menu[row]) << "banner row " << row + 1;
  // The upper left corner on row 6, the question on row 9 and the lower right corner on row 12 fix
  // the box's place and height.
  EXPECT_NE(asked[5].find("\u2554"), std::string::npos) << tmux.ScreenText();
  EXPECT_NE(asked[8].find("Quit ? (Y/N)"), std::string::npos) << tmux.ScreenText();
  EXPECT_NE(asked[11].find("\u255d"), std::string::npos) << tmux.ScreenText();
  tmux.SendKeys({"Y"});
  EXPECT_TRUE(tmux.WaitForText("[exit 0]")) << tmux.ScreenText();
}

}  // namespace
}  // namespace selfdoc
