#pragma once
// The host services the program runs on, bundled for whoever creates the
// program: the real terminal and POSIX on the host, scripted ones in tests.

#include "platform/bookmark_store.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "platform/key_source.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/program_services.h"
#include "platform/shell_text.h"

namespace selfdoc {

struct Services {
  Display& display;
  KeySource& keys;
  Clock& clock;
  FileSystem& files;
  Environment& environment;
  ExitChain& exits;
  Process& process;
  ShellText& shell;
  Printer& printer;
  ProgramServices& programs;
  BookmarkStore& bookmarks;
};

}  // namespace selfdoc
