#pragma once
// Files read at any offset with POSIX calls: the payload is read straight
// into the blocks, without a stream or a second copy.

#include <memory>
#include <string>

#include "platform/random_access_file.h"

namespace selfdoc {

// The file at path opened for reading; nothing, with the reason in error
// (strerror's words), when it cannot be opened or its size is not known.
std::unique_ptr<RandomAccessFile> OpenRandomAccessFile(const std::string& path, std::string& error);

}  // namespace selfdoc
