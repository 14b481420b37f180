// The range question: the whole manuscript, the section, the screen or the
// marked block, turned into a first and a last line. Also the binding of the
// output commands with the permission table.

#include <algorithm>
#include <string>

#include "output/output.h"
#include "screen/keyboard.h"

namespace selfdoc {

namespace {

// Each key binding looks up the document's permission at the moment of the key press, then starts
// its command. The range question leaves its answer in state.range, which PrintRange later walks
// from first to last line. Where no range is chosen, the question returns false and the earlier
// range stays as it was.
constexpr std::string_view kRangeQuestion =
    " <W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) ";

}  // namespace

void Output::BindCommands() {
  viewer_.BindCommand(KeyCode{'T', false}, [this] {
    if (MaySendToFile(viewer_.document().outputPermission())) SendToFile();
  });
  viewer_.BindCommand(KeyCode{'P', false}, [this] {
    if (MayPrint(viewer_.document().outputPermission())) PrintText();
  });
}

void Output::WriteStatusRow(std::string_view text, TextAttr attr) {
  // Longer text is cut to the row's width first, so the resize below only pads with blanks.
  std::string row(text.substr(0, std::min<std::size_t>(text.size(), ScreenGrid::kColumns)));
  row.resize(ScreenGrid::kColumns, ' ');
  viewer_.port().PutString(1, viewer_.state().screenRows, attr, row);
}

bool Output::AskOutputRange() {
  const ViewerState& view = viewer_.state();
  OutputRangeState& range = state.range;
  ViewerPort& port = viewer_.port();
  viewer_.HoldMark();
  port.PlaceCursor(1, view.screenRows);
  port.SetAttr(view.messageAttr);
  WriteStatusRow("", view.messageAttr);

  const char defaultChoice = view.markActive ? 'M' : 'S';
  // Under kMarked permission no question is asked: the choice stays M, so only a marked block can
  // go out.
  char choice = 'M';
  if (viewer_.document().outputPermission() != OutputPermission::kMarked) {
    const Answer answer = viewer_.AskQuestion(kRangeQuestion, defaultChoice, "CMSW\x1B", view.messageAttr);
    choice = answer ? static_cast<char>(*answer) : '\0';
  }
  bool chosen = true;
  // Done before the switch, so that a manuscript without sections never reaches the section
  // lookups; S, even as the default, then means all of it.
  if (choice == 'S' && viewer_.document().sectionCount() == 0) choice = 'W';
  switch (choice) {
    case 'W':
      range.outputFirst = 1;
      range.outputLast = view.lineCount;
      range.markedRangeOutput = false;
      break;
    case 'S':
      range.outputFirst = viewer_.SectionFirstLine();
      range.outputLast = viewer_.SectionLastLine();
      range.markedRangeOutput = false;
      break;
    case 'C':
      range.outputFirst = view.windowTop + 1;
      // Two rows hold no text: with windowTop 40 on 25 rows the range is 41 to 63, or ends sooner
      // at the last line.
      range.outputLast = std::min(view.windowTop + view.screenRows - 2, view.lineCount);
      range.markedRangeOutput = false;
      break;
    case 'M':
      if (view.markActive) {
        range.outputFirst = view.markFirst;
        range.outputLast = view.markLast;
        // Printing reads this flag to leave out the page number and the blank lines that fill the
        // last page.
        range.markedRangeOutput = true;
      } else {
        NoMarkedText();
        chosen = false;
      }
      break;
    default:  // Esc: the range stays as it was
      chosen = false;
      break;
  }
  viewer_.UseTextAttr();
  viewer_.DrawTitleAndStatus();
  return chosen;
}

void Output::NoMarkedText() {
  viewer_.DrawTitleAndStatus();
  viewer_.ShowMessage("No text has been marked.  Press \"B\" to mark a block");
  viewer_.UseTextAttr();
  viewer_.DrawTitleAndStatus();
}

}  // namespace selfdoc
