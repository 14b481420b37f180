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
#include "viewer/fit_text.h"

namespace selfdoc {

namespace {

constexpr int kColumns = ScreenGrid::kColumns;
constexpr std::uint8_t kLabelForeground = 14;
// Help lines start at column 2 and stop at column 79, inside the frame.
constexpr int kHelpFirstColumn = 2;
constexpr int kHelpWidth = 78;
// The columns the information lines are centred between.
constexpr int kInfoTextLeft = 10, kInfoTextRight = 70;
// Where the information window's edges mark lines scrolled out of it.
constexpr int kInfoMarkColumn = 40;
constexpr char kMoreAbove = 30;  // a triangle pointing up
constexpr char kMoreBelow = 31;  // a triangle pointing down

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
  if (viewer_.port().files().OpenRead(s.helpFilePath, file) != kOk || !file) return std::nullopt;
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
  ViewerPort& port = viewer_.port();
  const PopupColours colours = Colours();
  port.FillRect({1, 1, kColumns, s.screenRows}, colours.fg, colours.bg, ' ');
  port.DrawBox({1, 1, kColumns, s.screenRows}, colours.fg, colours.bg, 1);
  viewer_.PutCentered(1, kColumns, 1, MakeAttr(kLabelForeground, colours.bg), " Help ");
  for (std::size_t n = 0; n < lines.size(); ++n) DrawHelpLine(static_cast<int>(n) + 3, lines[n], colours);
  viewer_.PutCentered(1, kColumns, s.screenRows, MakeAttr(kLabelForeground, colours.bg), " Press any key ");
}

// The text up to and including the first ":" is the line's label.
void HelpScreens::DrawHelpLine(int row, const LineText& line, const PopupColours& colours) {
  ViewerPort& port = viewer_.port();
  std::string_view text = line.view();
  text = text.substr(0, std::min<std::size_t>(text.size(), kHelpWidth));
  const std::size_t colon = text.find(':');
  int x = kHelpFirstColumn;
  if (colon != std::string_view::npos) {
    const std::string_view label = text.substr(0, colon + 1);
    port.PutString(x, row, MakeAttr(kLabelForeground, colours.bg), label);
    x += static_cast<int>(label.size());
    text.remove_prefix(label.size());
  }
  port.PutString(x, row, MakeAttr(colours.fg, colours.bg), text);
}

void HelpScreens::ShowHelp() {
  // A document without menu entries has not looked at start (its title line
  // does not say whether there is help): it looks now, each time.
  if (viewer_.document().menuEntryCount() == 0) FindHelpFile(viewer_);
  DrawHelp(HelpLines());
  {
    // A resize reads the help again for the new row count.
    const RedrawOnResize redraw = viewer_.port().RedrawWhileOpen([this](const std::function<void()>& beneath) {
      beneath();
      DrawHelp(HelpLines());
    });
    viewer_.port().GetKey();
  }
  viewer_.DrawTitleAndStatus();
  viewer_.DrawWindow();
}

void HelpScreens::OpenInfoWindow() {
  ViewerPort& port = viewer_.port();
  const Document& image = viewer_.document();
  const PopupColours colours = Colours();
  const InfoBox box = InfoBoxFor(viewer_.state().screenRows);
  port.OpenWindow({box.left, box.top, box.right, box.bottom}, colours.fg, colours.bg, 1);
  port.SetAttr(MakeAttr(colours.fg, colours.bg));
  // A window shorter than the lines shows them from infoScroll_ on, and its
  // edges mark the lines above and below it.
  const int last = InfoScrollLimit();
  infoScroll_ = std::clamp(infoScroll_, 0, last);
  const int lines = std::min<int>(image.infoLineCount(), box.lineRows);
  for (int i = 1; i <= lines; ++i) {
    const int row = box.firstLineRow + i - 1;
    const std::string line = FitAtWord(image.infoLine(infoScroll_ + i),
                                       static_cast<std::size_t>(kInfoTextRight - kInfoTextLeft + 1), image.encoding());
    if (viewer_.Utf8Strings()) {
      viewer_.PutCenteredText(kInfoTextLeft, kInfoTextRight, row, MakeAttr(colours.fg, colours.bg), line);
    } else {
      port.WriteCentered(kInfoTextLeft, kInfoTextRight, row, colours.fg, colours.bg, line);
    }
  }
  const TextAttr edge = MakeAttr(colours.fg, colours.bg);
  if (infoScroll_ > 0) port.PutString(kInfoMarkColumn, box.top, edge, std::string(1, kMoreAbove));
  if (infoScroll_ < last) port.PutString(kInfoMarkColumn, box.bottom, edge, std::string(1, kMoreBelow));
}

int HelpScreens::InfoScrollLimit() const {
  const InfoBox box = InfoBoxFor(viewer_.state().screenRows);
  return std::max(0, viewer_.document().infoLineCount() - box.lineRows);
}

bool HelpScreens::ScrollInfo(KeyCode key) {
  if (!key.extended) return false;
  const int page = InfoBoxFor(viewer_.state().screenRows).lineRows;
  int scroll = infoScroll_;
  switch (key.code) {
    case scan::kDown: scroll += 1; break;
    case scan::kUp: scroll -= 1; break;
    case scan::kPgDn: scroll += page; break;
    case scan::kPgUp: scroll -= page; break;
    default: return false;
  }
  scroll = std::clamp(scroll, 0, InfoScrollLimit());
  if (scroll != infoScroll_) {
    infoScroll_ = scroll;
    viewer_.port().CloseWindow();
    OpenInfoWindow();
  }
  return true;
}

void HelpScreens::ShowInfo() {
  ViewerPort& port = viewer_.port();
  infoScroll_ = 0;
  OpenInfoWindow();
  {
    // What lay beneath is drawn anew for the new size and saved again.
    const RedrawOnResize redraw = port.RedrawWhileOpen([this, &port](const std::function<void()>& beneath) {
      port.CloseWindow();
      beneath();
      OpenInfoWindow();
    });
    // Where lines are cut the arrow keys and PgUp/PgDn scroll them; any other
    // key closes the window, as every key does where all lines fit.
    for (;;) {
      const KeyCode key = port.GetKey();
      if (InfoScrollLimit() == 0 || !ScrollInfo(key)) break;
    }
  }
  port.CloseWindow();
  viewer_.UseTextAttr();
}

}  // namespace selfdoc
