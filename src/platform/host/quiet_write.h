#pragma once
// Writing to a descriptor that may be a pipe whose reader has gone: the write
// fails with EPIPE and the SIGPIPE it raises never ends the program.

#include <cstddef>

namespace selfdoc {

// Writes all length bytes (retrying after signals and short writes); 0 on
// success, else the errno value of the failed write.
int WriteAllQuietly(int fd, const char* bytes, std::size_t length);

}  // namespace selfdoc
