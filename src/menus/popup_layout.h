#pragma once
// Where the help screen and the information window stand on a screen of any
// height. A screen of 25 rows or more keeps the 25-row places; a shorter one
// shows as many help lines as fit and shrinks the information window to the
// rows between the title and the status line, centred as on 25 rows.

namespace selfdoc {

// The help file's lines shown: rows 3 to screenRows - 2.
int HelpLineRows(int screenRows);

struct InfoBox {
  int left = 8, top = 6, right = 72, bottom = 20;
  int firstLineRow = 8;  // the row of information line 1
  int lineRows = 10;     // how many information lines fit
  friend bool operator==(const InfoBox&, const InfoBox&) = default;
};

InfoBox InfoBoxFor(int screenRows);

}  // namespace selfdoc
