/*
 * Chains a redraw onto the keyboard's resize handler while the guard lives; nested guards must end
 * in reverse order.
 */
#include "screen/resize_redraw.h"

#include <utility>

namespace selfdoc {

RedrawOnResize::RedrawOnResize(Keyboard& keyboard, Redraw redraw)
    : keyboard_(keyboard), previous_(keyboard.ResizeHandler()) {
  beneath_ = [this] {
    // Empty when no handler was in place.
    if (previous_) previous_();
  };
  keyboard_.SetResizeHandler([this, redraw = std::move(redraw)] { redraw(beneath_); });
}

RedrawOnResize::~RedrawOnResize() { keyboard_.SetResizeHandler(std::move(previous_)); }

}  // namespace selfdoc
