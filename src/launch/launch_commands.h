#pragma once
// The commands of this layer, as the frame creates them once per viewer: the
// program markers (X) and the launch they lead to.

#include "launch/program_launch.h"
#include "launch/program_markers.h"
#include "launch/swap_hooks.h"
#include "viewer/viewer.h"

namespace selfdoc {

struct LaunchCommands {
  LaunchCommands(Viewer& viewer, const SwapHooks& hooks) : launch(viewer, hooks), markers(viewer, launch) {}

  ProgramLaunch launch;
  ProgramMarkers markers;
};

}  // namespace selfdoc
