#pragma once
// `selfdoc view`: runs a document without keeping it. The bound program is
// written to a private temporary file (mkstemp in $TMPDIR, else /tmp), run
// with this process's terminal, and removed when it has ended.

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

// Runs program (an executable's bytes) from a temporary file; the file is
// gone when this returns, whatever happened. name (the manuscript's) is the
// program's argv[0], so that the viewer's own messages name it, and stands
// in the messages here in place of the temporary file's.
PreviewResult RunPreview(std::span<const std::uint8_t> program, const std::string& name);

}  // namespace selfdoc::authoring
