#pragma once
// The viewer: its state, the screen layout with the title and status lines and
// the status-row dialogues, the text window, marks, the bookmark, sections and
// the key loop with its command table. Its routines are split by subject over
// layout.cpp, render.cpp, marks.cpp and dispatch.cpp.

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
#include "viewer/viewer_state.h"

namespace selfdoc {

enum class ScrollDirection { kUp, kDown };

class Viewer {
 public:
  Viewer(Services& services, Screen& screen, Document& image);
  // The command table holds handlers bound to this viewer.
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  ViewerState state;
  LineDecoder decoder;
  // What each key does in the key loop; the viewer's own commands are bound
  // from the start, the frame binds those of the layers above.
  CommandTable commands;

  // Screen set-up and colours.
  void SetUpScreen();
  void DetectDisplayType();
  void ChooseColourScheme();  // may end the program on a bad parameter
  void ApplyColourScheme(int scheme);
  void SetMessageAttr();

  // Title and status lines, messages and small drawing helpers.
  void DrawTitleAndStatus();
  void ShowMessage(std::string_view text);
  void ClearStatusRow();
  void PutCentered(int left, int right, int row, TextAttr attr, std::string_view text);
  void UseTextAttr();
  static int BackgroundOf(TextAttr attr) { return attr >> 4; }
  static std::string FormatNumber(long value, int width);
  // text as a decimal whole number, an optional sign included; nullopt when
  // it is not one (or does not fit a long).
  static std::optional<long> ReadWholeNumber(std::string_view text);
  void RefreshPosition();
  void ShowSectionCaption(int h, int x0, int x1);
  void PutStringHere(std::string_view text);
  LineText AskLine(std::string_view prompt, std::string_view defaultText);
  // A status-row question: writes question and the default letter, shows the
  // cursor on the letter, reads upper-cased keys until one of answers (Enter
  // gives the default), then restores the status line. Extended keys are
  // ignored unless acceptExtended. after is written behind the letter (a
  // blank, or more); the cursor goes back onto the letter. Leaves 27 in
  // promptKey when the answer is Esc, else 0.
  std::uint8_t AskQuestion(std::string_view question, char defaultLetter, std::string_view answers,
                           TextAttr attr, bool acceptExtended = false, std::string_view after = " ");

  // The title and status lines as DrawTitleAndStatus writes them (80
  // characters each), without the position figure and the section caption.
  std::string TitleLine() const;
  std::string StatusLine() const;
  // Not a monochrome display.
  bool ColourDisplay() const;

  // The text window.
  void DrawWindow();
  void DrawLine(int n, int r);
  void ScrollWindow(ScrollDirection direction);

  // Marks, the bookmark and sections.
  int LastVisibleLine() const;
  void ToggleMark();
  void UpdateMark();
  void SetBookmark();
  void GoToBookmark();
  // The bookmark kept for this document in an earlier run, if any.
  void RecallBookmark();
  // The most columns the keys can hide at the left (Tab from 185).
  static constexpr int kMaxColumnOffset = 193;
  int SectionFirstLine();
  int SectionLastLine() const;
  void NextSection();
  void PreviousSection();

  // The key loop and the viewer's own commands.
  void DispatchKeys();
  // One key as the key loop takes it; true for the key that ends the loop.
  bool RunKey(KeyCode key);
  // The wheel scrolls kWheelLines lines a notch.
  static constexpr int kWheelLines = 3;
  void OnMouse(const MouseReport& report);
  void LineUp();
  void LineDown();
  void ColumnLeft();
  void ColumnRight();
  void ShiftLeft8();
  void ShiftRight8();
  void PageUp();
  void PageDown();
  void GoToStart();
  void GoToEnd();
  void NextColourScheme();  // on a colour display only
  // Esc: the entry menu (the command bound to M) when the document has more
  // than one menu entry, else the quit question.
  void MenuOrQuit();
  void AskQuit();
  // Lines a page move goes by: one fewer than the window holds, at least 1.
  int PageStep() const;

  // Gives the screen back to the shell: blinking on, the cursor shown, the
  // start-up attribute, a cleared screen with the cursor at the top left.
  void RestoreScreen();

  // The terminal changed its row count: redraw everything for the new size,
  // a status-row question that is open included.
  void Resized();

  Services& services() { return services_; }
  Screen& screen() { return screen_; }
  Document& image() { return image_; }

 private:
  Services& services_;
  Screen& screen_;
  Document& image_;
  // Draws the status-row question that is open; empty when none is.
  std::function<void()> redrawQuestion_;

  void BindViewerCommands();
};

}  // namespace selfdoc
