#include "viewer/fit_text.h"

namespace selfdoc {

std::string FitAtWord(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width <= kCutMark.size()) return std::string(text.substr(0, width));
  const std::size_t room = width - kCutMark.size();
  // The last blank at or before room: the words before it stand whole.
  std::size_t cut = text.substr(0, room + 1).find_last_of(' ');
  if (cut != std::string_view::npos) {
    while (cut > 0 && text[cut - 1] == ' ') --cut;
  }
  if (cut == std::string_view::npos || cut == 0) cut = room;
  std::string fitted(text.substr(0, cut));
  fitted += kCutMark;
  return fitted;
}

}  // namespace selfdoc
