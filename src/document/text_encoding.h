#pragma once
// How a document's text bytes read: code page 437 (every classic document),
// or UTF-8.

#include <cstdint>

namespace selfdoc {

enum class TextEncoding : std::uint8_t { kCp437 = 0, kUtf8 = 1 };

}  // namespace selfdoc
