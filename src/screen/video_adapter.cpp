/*
 * Works out kind and mode from the same colour test, asked afresh each call.
 */
#include "screen/video_adapter.h"

namespace selfdoc {

AdapterKind DisplayAdapter::Kind() const {
  return display_.ShowsColour() ? AdapterKind::kVgaColour : AdapterKind::kMda;
}

std::uint8_t DisplayAdapter::Mode() const { return display_.ShowsColour() ? kColourTextMode : kMonochromeMode; }

}  // namespace selfdoc
