#pragma once
// The viewer: its state, the screen layout with the title and status lines and
// the status-row dialogues, the text window, marks, the bookmark, sections and
// the key loop with its command table. Its routines are split by subject over
// start.cpp, layout.cpp, render.cpp, marks.cpp and dispatch.cpp; the stored
// lines are drawn by the LineDrawer (line_drawer.h).
//
// The viewer alone changes its state: the layers above read it through
// state() and move the window, the mark, the colours or the run's settings
// through the named operations below, so that each rule of the state (windowTop is firstLine - 1,
// the column offset stays within 0..kMaxLineColumns) is kept in one place.
// They read the document through document(), never to change it, and draw,
// ask for keys and use the host through port(); the screen and the services
// themselves stay with the viewer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "document/document.h"
#include "document/line_decoder.h"
#include "platform/services.h"
#include "screen/screen.h"
#include "viewer/command_table.h"
#include "viewer/line_drawer.h"
#include "viewer/viewer_port.h"
#include "viewer/viewer_state.h"

namespace selfdoc {

enum class ScrollDirection { kUp, kDown };

class ViewerTestAccess;

// The key a status-row question was answered with (upper-cased); nullopt when
// the reader cancelled it with Esc.
using Answer = std::optional<std::uint8_t>;

class Viewer {
 public:
  Viewer(Services& services, Screen& screen, const Document& image);
  // The command table holds handlers bound to this viewer.
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  const ViewerState& state() const { return state_; }
  // The document as loaded, read-only for the whole run.
  const Document& document() const { return image_; }
  // What the commands above draw, ask and use of the host.
  ViewerPort& port() { return port_; }
  // The reader of the stored lines of this viewer's document.
  const LineDecoder& decoder() const { return decoder_; }
  // What each key does in the key loop: the viewer's own commands are bound
  // from the start, the frame binds those of the layers above before the loop
  // runs, in place of whatever was bound to the key.
  void BindCommand(KeyCode key, CommandTable::Command command);
  // The same for an ordinary key whose case matters (n and N): bound as
  // typed, and looked up before the upper-cased table.
  void BindExactCommand(KeyCode key, CommandTable::Command command);

  // What the search above adds to the window and the status line while its
  // matches are lit: overlay(n, r) paints over line n as drawn on screen row
  // r; note() gives a short text for the status line's key hints (empty for
  // none); escape() takes an Esc in the key loop before the viewer's own
  // meaning, true when it used it. Any of them may be empty.
  struct SearchHooks {
    std::function<void(int n, int r)> overlay;
    std::function<std::string()> note;
    std::function<bool()> escape;
  };
  void SetSearchHooks(SearchHooks hooks) { searchHooks_ = std::move(hooks); }
  // What the links above add: overlay(n, r) paints line n's links on row r
  // before the search's lights; click(report) takes a mouse press in the key
  // loop, true when it used it. Either may be empty.
  struct LinkHooks {
    std::function<void(int n, int r)> overlay;
    std::function<bool(const MouseReport& report)> click;
  };
  void SetLinkHooks(LinkHooks hooks) { linkHooks_ = std::move(hooks); }
  // The command bound to key now (empty for none), for a layer that binds
  // the key again and hands it on where it does not use it.
  CommandTable::Command BoundCommand(KeyCode key) const { return commands_.Find(key); }

  // The start-up before the first display: the screen set up, the colours
  // chosen (the command line's scheme included), the line count, the kept
  // bookmark, the window at line 1 with no columns hidden, a blank screen.
  // May end the program on a bad colour parameter.
  void Prepare();
  // The help file found on the search path, or none.
  void SetHelpFile(std::optional<std::string_view> path);

  // Screen set-up and colours.
  void SetUpScreen();
  void ApplyColourScheme(int scheme);
  void SetMessageAttr();

  // Title and status lines, messages and small drawing helpers.
  void DrawTitleAndStatus();
  // "  text.  Press any key.  " over the whole status row until a key.
  void ShowMessage(std::string_view text);
  // A notice while a job runs ("sending", "printing"): text in attr over the
  // whole status row (the rest blank in the message colour), shown on the
  // terminal at once and drawn again after every resize until EndNotice. A
  // question asked meanwhile stands over it. Without presentNow the notice
  // reaches the terminal with the next present (a job that may end at once).
  void ShowNotice(std::string_view text, TextAttr attr, bool presentNow = true);
  void ClearStatusRow();
  void PutCentered(int left, int right, int row, TextAttr attr, std::string_view text);
  // The same for UTF-8 text, measured and drawn by cells.
  void PutCenteredText(int left, int right, int row, TextAttr attr, std::string_view text);
  // The document's strings (and so the messages that quote them) are UTF-8.
  bool Utf8Strings() const { return image_.encoding() == TextEncoding::kUtf8; }
  void UseTextAttr();
  static int BackgroundOf(TextAttr attr) { return attr >> 4; }
  static std::string FormatNumber(long value, int width);
  // text as a decimal whole number, an optional sign included; nullopt when
  // it is not one (or does not fit a long).
  static std::optional<long> ReadWholeNumber(std::string_view text);
  void RefreshPosition();
  void PutStringHere(std::string_view text);
  // A status-row line edit starting from defaultText: the text as edited
  // when the reader ends it with Enter, nullopt when with Esc. The status line
  // is drawn again in both cases.
  // kind: what the field takes (a UTF-8 document's prompts take UTF-8).
  std::optional<LineText> AskLine(std::string_view prompt, std::string_view defaultText,
                                  FieldText kind = FieldText::kCodePage437);
  // The same, with the key that ended the edit: Enter, Esc, or the extended
  // Up or Down (which a prompt with a history takes to recall a text).
  // onChange sees the text after each key that changes it (Keyboard::PromptLine).
  LineEditResult AskLineEnded(std::string_view prompt, std::string_view defaultText,
                              const Keyboard::TextChanged& onChange = nullptr,
                              FieldText kind = FieldText::kCodePage437);
  // A status-row question: writes question and the default letter, shows the
  // cursor on the letter, reads upper-cased keys until one of answers (Enter
  // gives the default), then restores the status line. Extended keys are
  // ignored unless acceptExtended. after is written behind the letter (a
  // blank, or more); the cursor goes back onto the letter.
  Answer AskQuestion(std::string_view question, char defaultLetter, std::string_view answers, TextAttr attr,
                     bool acceptExtended = false, std::string_view after = " ");

  // Not a monochrome display.
  bool ColourDisplay() const;

  // The text window.
  void DrawWindow();
  // Line n of the manuscript on screen row r, at the column offset; a blank
  // row for a line outside the manuscript.
  void DrawLine(int n, int r);
  // Line n of the menu picture (stored after the manuscript's last line) on
  // screen row r, from its first column whatever the column offset.
  void DrawPictureLine(int n, int r);
  void ScrollWindow(ScrollDirection direction);
  // Puts firstLine at the top of the window, lets a following mark end on the
  // window's new last line, and draws the window.
  void ScrollTo(int firstLine);
  // As ScrollTo, with columnOffset (cut to 0..kMaxLineColumns) columns hidden
  // at the left: a line and a column brought into view.
  void ShowAt(int firstLine, int columnOffset);
  // The most columns the keys hide at the left while lines first..last are
  // in the window: kMaxColumnOffset, or further where one of them has a text
  // longer than a LineText holds (no classic line's is): what puts its last
  // column at the window's right edge.
  int ColumnOffsetLimit(int first, int last);

  // Marks, the bookmark and sections.
  int LastVisibleLine() const;
  void ToggleMark();
  void UpdateMark();
  // The marked block stops following the window and stays as it is.
  void HoldMark();
  int SectionFirstLine();
  int SectionLastLine() const;

  // The key loop and the viewer's own commands.
  void DispatchKeys();
  // One key as the key loop takes it; true for the key that ends the loop.
  bool RunKey(KeyCode key);
  // The wheel scrolls kWheelLines lines a notch.
  static constexpr int kWheelLines = 3;
  void LineDown();
  // The run's menu style and entry i (1..menuEntryCount, cut to 40
  // characters; any other i is passed over), as the entry menu keeps them.
  void SetMenuStyle(std::uint8_t style);
  void SetMenuEntry(int i, std::string_view text);
  void AskQuit();
  // Gives the screen back and ends the program with code 0.
  void QuitProgram();
  // Lines a page move goes by: one fewer than the window holds, at least 1.
  int PageStep() const;
  // The window with line n at its top, but no further down than End puts
  // it, so that the last page stays full (n cut to the manuscript).
  void GoToLine(long n);
  // The window at percent (cut to 0..100) of the manuscript, as GoToLine.
  void GoToPercent(long percent);

  // Gives the screen back to the shell: blinking on, the cursor shown, the
  // start-up attribute, a cleared screen with the cursor at the top left.
  void RestoreScreen();

  // The terminal changed its row count: redraw everything for the new size,
  // a status-row question that is open included.
  void Resized();

 private:
  friend class ViewerTestAccess;  // tests and fuzzers set up states directly
  friend class StatusNotice;     // ends the notice it showed

  // Set-up, the colours and the bookmark, at start.
  void DetectDisplayType();
  void ChooseColourScheme();  // may end the program on a bad parameter
  // The bookmark kept for this document in an earlier run, if any.
  void RecallBookmark();
  void EndNotice();
  // The title and status lines as DrawTitleAndStatus writes them (80
  // characters each), without the position figure and the section caption.
  std::string TitleLine() const;
  std::string TitleKeys() const;
  // The title as the title line shows it: a long one cut at a word.
  std::string ShownTitle() const;
  // The caption of section h in room columns: the entry as kept, or in a
  // table of contents the heading (after its parent's where both fit).
  std::string CaptionText(int h, int room) const;
  std::string StatusLine() const;
  void ShowSectionCaption(int h, int x0, int x1);

  // The viewer's own commands, bound to their keys in the command table.
  void OnMouse(const MouseReport& report);
  void LineUp();
  void ColumnLeft();
  void ColumnRight();
  void ShiftLeft8();
  void ShiftRight8();
  void PageUp();
  void PageDown();
  void GoToStart();
  void GoToEnd();
  void NextColourScheme();  // on a colour display only
  void SetBookmark();
  void GoToBookmark();
  void NextSection();
  void PreviousSection();
  // Esc: the entry menu (the command bound to M) when the document has more
  // than one menu entry, else the quit question.
  void MenuOrQuit();

  // The pager's keys where the viewer's own leave them free (pager_keys.cpp):
  // j and k, g and G with an optional count typed before them, NN%, :NN.
  void BindPagerCommands();
  static bool IsCountDigit(KeyCode key) { return !key.extended && key.code >= '0' && key.code <= '9'; }
  void AddCountDigit(int digit);
  void StartOrCountedLine();  // g: line 1, or the line the count names
  void EndOrCountedLine();    // G: the end, or the line the count names
  void CountedPercent();      // %: the count as a percentage, 0 without one
  void AskLineNumber();       // ':': a line number, or NN%, asked on the status row

  // The one place where the window moves: windowTop follows firstLine.
  void PlaceWindow(int firstLine);
  void DrawStoredLine(int n, int r, int columnOffset, bool pastEnd);
  LineSetting DrawSetting() const;
  // Line n holds more characters than a LineText (a tab counting as one).
  bool LongLine(int n) const;
  // Right and Tab may move the offset on: it lies 8 or more below the limit
  // the window's lines set.
  bool MayShiftRight();
  // The text window's columns now (80 unless the wide window is on and the
  // display is wider); the grid's wide strip follows them.
  int TextWindowColumns();

  ViewerState state_;
  LineDecoder decoder_;
  CommandTable commands_;
  long pendingCount_ = 0;  // the digits typed before a key, 0 without any
  Services& services_;
  Screen& screen_;
  const Document& image_;
  ViewerPort port_;
  int wideWindowLimit_ = 80;  // the wide window's widest; 80 when it is off
  // Draws the status-row question, prompt or message that is open; empty
  // when none is.
  std::function<void()> redrawQuestion_;
  // Draws the notice of the job that runs; empty when none does.
  std::function<void()> notice_;
  SearchHooks searchHooks_;
  LinkHooks linkHooks_;

  // The status row blank in rowAttr, text over it from column 1 in textAttr.
  void OwnStatusRow(TextAttr rowAttr, std::string_view text, TextAttr textAttr);

  // While it lives, redraw is the status row's open dialogue; the one before
  // (a message over a question) comes back when it goes.
  class QuestionOpen {
   public:
    QuestionOpen(std::function<void()>& slot, std::function<void()> redraw)
        : slot_(slot), previous_(std::move(slot)) {
      slot_ = std::move(redraw);
    }
    ~QuestionOpen() { slot_ = std::move(previous_); }
    QuestionOpen(const QuestionOpen&) = delete;
    QuestionOpen& operator=(const QuestionOpen&) = delete;

   private:
    std::function<void()>& slot_;
    std::function<void()> previous_;
  };

  void BindViewerCommands();
};

// A job's notice on the status row (Viewer::ShowNotice) for as long as it
// lives.
class StatusNotice {
 public:
  StatusNotice(Viewer& viewer, std::string_view text, TextAttr attr, bool presentNow = true) : viewer_(viewer) {
    viewer_.ShowNotice(text, attr, presentNow);
  }
  ~StatusNotice() { viewer_.EndNotice(); }
  StatusNotice(const StatusNotice&) = delete;
  StatusNotice& operator=(const StatusNotice&) = delete;

 private:
  Viewer& viewer_;
};

}  // namespace selfdoc
