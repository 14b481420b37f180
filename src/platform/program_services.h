#pragma once
// What running another program takes of the host: the runner, the two places
// the viewer's memory image can wait in (expanded memory and the swap file),
// and the arena that image lives in.

#include "platform/expanded_memory.h"
#include "platform/memory_arena.h"
#include "platform/program_runner.h"
#include "platform/swap_files.h"

namespace selfdoc {

struct ProgramServices {
  ProgramRunner& runner;
  ExpandedMemory& expandedMemory;
  SwapFiles& swapFiles;
  MemoryArena& arena;
};

}  // namespace selfdoc
