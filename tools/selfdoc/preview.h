#pragma once
// `selfdoc view`: runs a document without keeping it. The bound program is
// written to an anonymous file in memory (memfd; where there is none, an
// unnamed file of $TMPDIR, else /tmp), which has no name to leave behind, and
// run from there with this process's terminal. The document ends when the
// tool does, however the tool ends.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// Starts program as RunPreview does, with the given variables in its
// environment, and does not wait: its pid, or -1 with the reason in error.
// The caller holds the signals of the terminal as it sees fit.
pid_t StartPreview(std::span<const std::uint8_t> program, const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& environment, std::string& error);

// Waits for a program StartPreview started; its end as RunPreview tells it.
PreviewResult WaitForPreview(pid_t pid, const std::string& name);

}  // namespace selfdoc::authoring
