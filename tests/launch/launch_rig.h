#pragma once
// The viewer with its X key bound, on the services a test gives (scripted, or
// with the host's file system and runner), and swap hooks that count their
// calls on the way to a real swap unit. The document lies in the arena, as
// the entry sequence puts it there, so that a swapped run moves it out and
// back.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "frame/run_viewer.h"
#include "launch/launch_commands.h"
#include "launch/swap_unit.h"
#include "search/search_state.h"
#include "support/image_builder.h"
#include "support/screen_text.h"
#include "support/scripted_backend.h"

namespace selfdoc::testing {

inline Document PlacedDocument(Document document, MemoryArena& arena) {
  document.PlaceIn(arena);
  return document;
}

inline Document PlacedDocument(const fixtures::FixtureDocument& fixture, MemoryArena& arena) {
  Document document = fixture.Build();
  document.PlaceIn(arena);
  return document;
}

class LaunchRig {
 public:
  LaunchRig(ScriptedServices& scripted, Services& services, const fixtures::FixtureDocument& fixture)
      : LaunchRig(scripted, services, fixture.Build()) {}
  // Any document, a version-2 one among them.
  LaunchRig(ScriptedServices& scripted, Services& services, Document loaded)
      : scripted_(scripted),
        document(PlacedDocument(std::move(loaded), services.programs.arena)),
        screen(services, scripted.adapter),
        viewer(services, screen, document),
        unit(std::make_shared<SwapUnit>(services.programs, scripted.process)),
        launch(viewer, hooks) {
    hooks.ExecSwappedHook = [this](std::string_view path, std::string_view tail) {
      ++execs;
      return unit->ExecSwapped(path, tail);
    };
    hooks.PrepareSwapHook = [this](std::uintptr_t top, std::string_view name) {
      ++prepares;
      swapPath = std::string(name);
      return unit->PrepareSwap(top, name);
    };
    hooks.ReleaseSwapHook = [this] {
      ++releases;
      unit->ReleaseSwap();
    };
    screen.video.InitVideo();
    screen.windows.InitWindows();
    screen.keyboard.InitKeyboard();
    PrepareViewer(viewer, search);
    BindLaunchCommands(viewer, launch);
    viewer.DrawTitleAndStatus();
    viewer.DrawWindow();
  }

  // The key loop until the keys run out.
  RunOutcome Dispatch() {
    return scripted_.Run([this] { viewer.DispatchKeys(); });
  }
  std::string Row(int y) const { return RowText(screen.grid, y); }

  SwapHooks hooks;
  int prepares = 0, execs = 0, releases = 0;
  std::string swapPath;

 private:
  ScriptedServices& scripted_;

 public:
  Document document;
  Screen screen;
  Viewer viewer;
  std::shared_ptr<SwapUnit> unit;
  LaunchCommands launch;
  SearchState search;  // PrepareViewer sets the hit colour here
};

}  // namespace selfdoc::testing
