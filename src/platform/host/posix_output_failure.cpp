/*
 * Pairs the system's message for an errno value with an EPIPE flag.
 */
#include "platform/host/posix_output_failure.h"

#include <cerrno>
#include <cstring>

namespace selfdoc {

OutputFailure PosixOutputFailure(int error) { return OutputFailure{error == EPIPE, std::strerror(error)}; }

}  // namespace selfdoc
