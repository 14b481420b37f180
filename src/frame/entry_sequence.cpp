#include "frame/entry_sequence.h"

#include <cstdlib>

#include "frame/run_viewer.h"

namespace selfdoc {

void RunEntrySequence(Services& services, Document& document, const EntryOptions& options) {
  // The console comes with the screen bundle; the printer is opened only
  // when the reader prints. The document's blocks go into the arena, the part
  // of the viewer's memory that is swapped out while a program runs (where
  // the load has not read them there already); where the arena cannot take
  // them they stay where they are, and programs run beside the viewer.
  document.PlaceIn(services.programs.arena);
  ProgramUnits units(services);
  Screen& screen = units.screen;

  screen.video.InitVideo();
  screen.windows.InitWindows();
  screen.keyboard.InitKeyboard();

  units.swapUnit = std::make_shared<SwapUnit>(services.programs, services.process);
  StartSwapUnit(units.swapUnit, services.exits);

  // The hooks hold the unit too: the launch may call them as long as it lives.
  const std::shared_ptr<SwapUnit> unit = units.swapUnit;
  units.hooks.ExecSwappedHook = [unit](std::string_view path, std::string_view tail) {
    return unit->ExecSwapped(path, tail);
  };
  units.hooks.PrepareSwapHook = [unit](std::uintptr_t memoryEnd, std::string_view name) {
    return unit->PrepareSwap(memoryEnd, name);
  };
  units.hooks.ReleaseSwapHook = [unit] { unit->ReleaseSwap(); };
  unit->useExpandedMemory = 1;

  if (options.runViewer) {
    options.runViewer(services, screen, document, units.hooks);
  } else {
    RunViewer(services, screen, document, units.hooks);
  }

  services.process.Exit(0);
  std::abort();  // Exit does not return; the call through the interface hides that from the compiler
}

}  // namespace selfdoc
