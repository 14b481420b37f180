#pragma once
// An outside address as the screen may show it and as a terminal's OSC 8
// hyperlink carries it. The address comes from the document, which is outside
// input: no control character of it ever reaches the terminal, so that it
// cannot end the sequence early and start one of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace selfdoc {

// The address without its control characters (C0, DEL, and C1 written in
// UTF-8 or as single bytes), for the status row.
std::string PrintableAddress(std::string_view address);

// The longest address written as a hyperlink; a longer one is shown as
// plain text, never cut (a cut address leads somewhere else).
inline constexpr std::size_t kMaxHyperlinkAddress = 2048;

// "ESC ] 8 ; ; URI ESC \" for address: its printable ASCII as it is, every
// other byte but a control percent-encoded, the controls left out. Empty
// when nothing is left or the address is longer than kMaxHyperlinkAddress.
std::string Osc8Start(std::string_view address);
// The sequence that ends a hyperlink.
inline constexpr std::string_view kOsc8End = "\x1b]8;;\x1b\\";

// A span of one grid row that a terminal may show as a hyperlink: columns
// firstX..lastX of row y (1..80), while every cell there is in attr (the
// colour the link was drawn in; anything drawn over it ends the link).
struct GridHyperlink {
  int y = 0;
  int firstX = 0;
  int lastX = 0;
  std::uint8_t attr = 0;
  std::string address;
  friend bool operator==(const GridHyperlink&, const GridHyperlink&) = default;
};

}  // namespace selfdoc
