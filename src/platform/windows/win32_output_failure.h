#pragma once
// A failed write to standard output in the Windows host's terms: a pipe
// whose reader has gone fails with ERROR_NO_DATA (the pipe is being closed)
// or ERROR_BROKEN_PIPE.

#include "platform/output_failure.h"

namespace selfdoc {

// The failure of a write that failed with the system error code error.
OutputFailure Win32OutputFailure(unsigned long error);

}  // namespace selfdoc
