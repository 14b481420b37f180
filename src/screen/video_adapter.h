#pragma once
// The display adapter as a PC's video services report it: its kind, whether
// it is an EGA or VGA, and the video mode. The drawing operations and the
// viewer's choice of colours and blink switching go by these answers.
//
// A display that is no PC adapter (a terminal) has none of them: DisplayAdapter
// works them out from what the display offers.

#include <cstdint>

#include "platform/display.h"

namespace selfdoc {

enum class AdapterKind : std::uint8_t {
  kNone = 0,
  kMda = 1,
  kCga = 2,
  kMcgaMono = 3,
  kMcgaColour = 4,
  kEgaMono = 5,
  kEgaColour = 6,
  kVgaMono = 7,
  kVgaColour = 8,
};

// The two text modes the program uses by number: 80-column colour text and
// monochrome.
inline constexpr std::uint8_t kColourTextMode = 3;
inline constexpr std::uint8_t kMonochromeMode = 7;

class VideoAdapter {
 public:
  virtual ~VideoAdapter() = default;
  virtual AdapterKind Kind() const = 0;
  virtual bool EgaOrVga() const = 0;
  virtual std::uint8_t Mode() const = 0;
  virtual void SetMode(std::uint8_t mode) = 0;
};

// The answers for a display that is no PC adapter: a colour display is a VGA
// with colour display in 80-column colour text mode (3), any other one a
// monochrome adapter in mode 7. That one text mode is all it has: asking for
// another leaves it as it is.
class DisplayAdapter final : public VideoAdapter {
 public:
  explicit DisplayAdapter(const Display& display) : display_(display) {}

  AdapterKind Kind() const override;
  bool EgaOrVga() const override { return display_.ShowsColour(); }
  std::uint8_t Mode() const override;
  void SetMode(std::uint8_t) override {}

 private:
  const Display& display_;
};

}  // namespace selfdoc
