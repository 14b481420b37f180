/*
 * Turns a write's error code into an OutputFailure: whether the reader has gone, and a message.
 */
#include "platform/windows/win32_output_failure.h"

#include <windows.h>

#include "platform/windows/win32_text.h"

namespace selfdoc {

OutputFailure Win32OutputFailure(unsigned long error) {
  // LastErrorText takes no argument, so the code is set as the thread's last error first.
  SetLastError(error);
  return OutputFailure{error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE, LastErrorText()};
}

}  // namespace selfdoc
