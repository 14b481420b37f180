#pragma once
// `selfdoc view`: runs a document without keeping it. The bound program is
// written to an anonymous file in memory (memfd; where there is none, an
// unnamed file of $TMPDIR, else /tmp), which has no name to leave behind, and
// run from there with this process's terminal. The document ends when the
// tool does, however the tool ends.

#include <cstdint>
#include <span>
#include <string>

namespace selfdoc::authoring {

struct PreviewResult {
  bool ran = false;    // false: nothing was run, error says why
  int exitCode = 0;    // the program's exit code; 128 + n when signal n ended it
  int endingSignal = 0;  // n when signal n ended it
  std::string error;
};

// Runs program (an executable's bytes). name (the manuscript's) is the
// program's argv[0], so that the viewer's own messages name it. When
// standard input held the manuscript (keysFromTerminal) and is no terminal,
// the viewer reads its keys from the controlling terminal, as a pager does.
PreviewResult RunPreview(std::span<const std::uint8_t> program, const std::string& name, bool keysFromTerminal = false);

}  // namespace selfdoc::authoring
