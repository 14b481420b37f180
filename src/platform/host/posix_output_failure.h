#pragma once
// A failed write to standard output in the POSIX host's terms: EPIPE is the
// reader of the pipe gone (the program ignores SIGPIPE where it writes).

#include "platform/output_failure.h"

namespace selfdoc {

// The failure of a write that failed with the errno value error.
OutputFailure PosixOutputFailure(int error);

}  // namespace selfdoc
