#pragma once
// The program's entry sequence: the order in which the units start, the swap
// hooks filled, the run of the viewer, and the end with exit code 0.
//
// The process services (files, exit handling) are started by whoever makes the
// Services: on the host, main wires the exit chain to exit() and the signals
// before it calls this.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "document/document.h"
#include "launch/swap_hooks.h"
#include "launch/swap_unit.h"
#include "platform/services.h"
#include "screen/screen.h"

namespace selfdoc {

// What the entry sequence builds, in the order it builds it. Lives until the
// process ends.
struct ProgramUnits {
  explicit ProgramUnits(Services& services) : adapter(services.display), screen(services, adapter) {}
  DisplayAdapter adapter;
  Screen screen;
  std::shared_ptr<SwapUnit> swapUnit;
  SwapHooks hooks;
};

using RunViewerRoutine = std::function<void(Services&, Screen&, Document&, const SwapHooks&)>;

struct EntryOptions {
  // The run of the application; RunViewer when empty.
  RunViewerRoutine runViewer;
};

// Starts the units, runs the viewer on document and ends the process through
// services.process with exit code 0. The quit paths inside the viewer and
// Ctrl-Break (code 255) end the process themselves.
[[noreturn]] void RunEntrySequence(Services& services, Document& document, const EntryOptions& options = {});

}  // namespace selfdoc
