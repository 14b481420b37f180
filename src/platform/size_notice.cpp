/*
 * Words the notice in full first, then measures it against the width in columns.
 */
#include "platform/size_notice.h"

#include "platform/screen_grid.h"

namespace selfdoc {

std::string SizeNotice(std::string_view surface, int columns, int rows) {
  const std::string needed = std::to_string(ScreenGrid::kColumns) + " x " + std::to_string(kMinScreenRows);
  std::string notice = "Make the " + std::string(surface) + " at least " + needed + "; it is " +
                       std::to_string(columns) + " x " + std::to_string(rows) + ".";
  // At 40 x 10 the line for "terminal" has 50 characters, so "80 x 12 needed" replaces it.
  if (static_cast<int>(notice.size()) > columns) notice = needed + " needed";
  return notice;
}

}  // namespace selfdoc
