#pragma once
// The one-byte settings every document carries (colours, margin, menu style,
// output permission, hidden character), once for the content the tool fills
// in and the tables a version-2 document is read into, with the order a
// version-2 header stores them in.

#include <array>
#include <cstdint>

namespace selfdoc {

struct SettingBytes {
  std::uint8_t leftMargin = 0;
  std::uint8_t colourScheme = 0;
  std::uint8_t ownStatusAttr = 0;
  std::uint8_t ownTextAttr = 0;
  std::uint8_t ownEmphasisAttr1 = 0;
  std::uint8_t ownEmphasisAttr2 = 0;
  std::uint8_t ownEmphasisAttr3 = 0;
  std::uint8_t customMenuAttr = 0;
  std::uint8_t customMenuHighlightAttr = 0;
  std::uint8_t menuStyle = 0;
  std::uint8_t storedOutputPermission = 0;
  std::uint8_t hiddenChar = '~';

  // The fields of s (const or not) in their stored order.
  template <class Settings>
  static auto InStoredOrder(Settings& s) {
    return std::array{&s.leftMargin,       &s.colourScheme,     &s.ownStatusAttr,    &s.ownTextAttr,
                      &s.ownEmphasisAttr1, &s.ownEmphasisAttr2, &s.ownEmphasisAttr3, &s.customMenuAttr,
                      &s.customMenuHighlightAttr, &s.menuStyle, &s.storedOutputPermission, &s.hiddenChar};
  }
};

}  // namespace selfdoc
