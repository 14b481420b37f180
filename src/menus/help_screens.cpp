// The help screen and the information screen.

#include "menus/help_screens.h"

#include <algorithm>
#include <memory>
#include <string>

#include "menus/builtin_help.h"
#include "menus/help_file.h"
#include "menus/help_text.h"
#include "menus/popup_layout.h"
#include "screen/resize_redraw.h"
#include "platform/files.h"
#include "screen/video.h"

namespace selfdoc {

namespace {

constexpr int kColumns = ScreenGrid::kColumns;
constexpr std::uint8_t kLabelForeground = 14;
// Help lines start at column 2 and stop at column 79, inside the frame.
constexpr int kHelpFirstColumn = 2;
constexpr int kHelpWidth = 78;
// The columns the information lines are centred between.
constexpr int kInfoTextLeft = 10, kInfoTextRight = 70;

}  // namespace

PopupColours HelpScreens::Colours() const {
  return viewer_.ColourDisplay() ? PopupColours{15, 1} : PopupColours{7, 0};
}

std::vector<LineText> HelpScreens::HelpLines() {
  if (viewer_.state().helpFileFound) {
    if (std::optional<std::vector<LineText>> lines = ReadHelpLines()) return *lines;
  }
  std::vector<std::string> raw = BuiltInHelpLines();
  raw.resize(std::min(raw.size(), static_cast<std::size_t>(std::max(0, HelpLineRows(viewer_.state().screenRows)))));
  return HelpLinesToCp437(raw);
}

std::optional<std::vector<LineText>> HelpScreens::ReadHelpLines() {
  const ViewerState& s = viewer_.state();
  std::unique_ptr<TextFile> file;
  if (viewer_.services().files.OpenRead(s.helpFilePath, file) != kOk || !file) return std::nullopt;
  // Rows 3 to screenRows - 2; a failed read ends the listing with what came before.
  const int room = HelpLineRows(s.screenRows);
  std::vector<std::string> raw;
  std::string line;
  while (static_cast<int>(raw.size()) < room && !file->AtEnd()) {
    if (file->ReadLine(line) != kOk) break;
    raw.push_back(line);
  }
  file->Close();
  return HelpLinesToCp437(raw);
}

void HelpScreens::DrawHelp(const std::vector<LineText>& lines) {
  const ViewerState& s = viewer_.state();
  Screen& screen = viewer_.screen();
  const PopupColours colours = Colours();
  screen.windows.FillRect({1, 1, kColumns, s.screenRows}, colours.fg, colours.bg, ' ');
  screen.video.DrawBox({1, 1, kColumns, s.screenRows}, colours.fg, colours.bg, 1);
  viewer_.PutCentered(1, kColumns, 1, MakeAttr(kLabelForeground, colours.bg), " Help ");
  for (std::size_t n = 0; n < lines.size(); ++n) DrawHelpLine(static_cast<int>(n) + 3, lines[n], colours);
  viewer_.PutCentered(1, kColumns, s.screenRows, MakeAttr(kLabelForeground, colours.bg), " Press any key ");
}

// The text up to and including the first ":" is the line's label.
void HelpScreens::DrawHelpLine(int row, const LineText& line, const PopupColours& colours) {
  Video& video = viewer_.screen().video;
  std::string_view text = line.view();
  text = text.substr(0, std::min<std::size_t>(text.size(), kHelpWidth));
  const std::size_t colon = text.find(':');
  int x = kHelpFirstColumn;
  if (colon != std::string_view::npos) {
    const std::string_view label = text.substr(0, colon + 1);
    video.PutString(x, row, MakeAttr(kLabelForeground, colours.bg), label);
    x += static_cast<int>(label.size());
    text.remove_prefix(label.size());
  }
  video.PutString(x, row, MakeAttr(colours.fg, colours.bg), text);
}

void HelpScreens::ShowHelp() {
  // A document without menu entries has not looked at start (its title line
  // does not say whether there is help): it looks now, each time.
  if (viewer_.image().menuEntryCount() == 0) FindHelpFile(viewer_);
  DrawHelp(HelpLines());
  {
    // A resize reads the help again for the new row count.
    const RedrawOnResize redraw(viewer_.screen().keyboard, [this](const std::function<void()>& beneath) {
      beneath();
      DrawHelp(HelpLines());
    });
    viewer_.screen().keyboard.GetKey();
  }
  viewer_.DrawTitleAndStatus();
  viewer_.DrawWindow();
}

void HelpScreens::OpenInfoWindow() {
  Screen& screen = viewer_.screen();
  const Document& image = viewer_.image();
  const PopupColours colours = Colours();
  const InfoBox box = InfoBoxFor(viewer_.state().screenRows);
  screen.windows.OpenWindow({box.left, box.top, box.right, box.bottom}, colours.fg, colours.bg, 1);
  screen.console.SetAttr(MakeAttr(colours.fg, colours.bg));
  const int lines = std::min<int>(image.infoLineCount(), box.lineRows);
  for (int i = 1; i <= lines; ++i) {
    screen.video.WriteCentered(kInfoTextLeft, kInfoTextRight, box.firstLineRow + i - 1, colours.fg, colours.bg,
                               image.infoLine(i));
  }
}

void HelpScreens::ShowInfo() {
  Screen& screen = viewer_.screen();
  OpenInfoWindow();
  {
    // What lay beneath is drawn anew for the new size and saved again.
    const RedrawOnResize redraw(screen.keyboard, [this, &screen](const std::function<void()>& beneath) {
      screen.windows.CloseWindow();
      beneath();
      OpenInfoWindow();
    });
    screen.keyboard.GetKey();
  }
  screen.windows.CloseWindow();
  viewer_.UseTextAttr();
}

}  // namespace selfdoc
