#pragma once
// A file opened for reading at any offset through the UTF-16 API.

#include <memory>
#include <string>

#include "platform/random_access_file.h"

namespace selfdoc {

// Null, with error set to the system's words, when it cannot be opened.
std::unique_ptr<RandomAccessFile> OpenRandomAccessFile(const std::string& path, std::string& error);

}  // namespace selfdoc
