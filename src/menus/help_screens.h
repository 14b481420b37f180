#pragma once
// The two screens beside the viewer: the help screen (the first screenful of
// the help file HELP.DOC, or of the help built in, over the whole screen) and the information
// screen (the document's information lines in a pop-up window that gives back
// what lay beneath it).

#include <cstdint>
#include <optional>
#include <vector>

#include "viewer/viewer.h"

namespace selfdoc {

// The colours of both screens; labels are drawn in colour 14 on bg.
struct PopupColours {
  std::uint8_t fg = 15;
  std::uint8_t bg = 1;
};

class HelpScreens {
 public:
  explicit HelpScreens(Viewer& viewer) : viewer_(viewer) {}
  HelpScreens(const HelpScreens&) = delete;
  HelpScreens& operator=(const HelpScreens&) = delete;

  // The help screen until a key, then the viewer redrawn: the help file's
  // lines, or the help built in where there is none or it cannot be opened.
  void ShowHelp();
  // The information lines until a key; the screen beneath comes back as it was.
  void ShowInfo();

  PopupColours Colours() const;

 private:
  // The lines that fit on the screen: of the help file where one was found
  // and opens, else of the built-in help.
  std::vector<LineText> HelpLines();
  // Opens the help file anew and reads the lines that fit on the screen;
  // nothing when it cannot be opened.
  std::optional<std::vector<LineText>> ReadHelpLines();
  void DrawHelp(const std::vector<LineText>& lines);
  void DrawHelpLine(int row, const LineText& line, const PopupColours& colours);
  void OpenInfoWindow();
  // The most information lines the window can be scrolled by at its height:
  // 0 where all of them fit.
  int InfoScrollLimit() const;
  // Scrolls the information lines for an arrow key or PgUp/PgDn (false for
  // any other key).
  bool ScrollInfo(KeyCode key);

  Viewer& viewer_;
  int infoScroll_ = 0;  // information lines scrolled out at the top
};

}  // namespace selfdoc
