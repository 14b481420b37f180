#pragma once
// A manuscript line decoded whole, however long: the text find looks in, and
// that files, printouts and programs receive. One buffer is kept from line to
// line, so a loop over many lines allocates only while lines grow.

#include <cstddef>
#include <string>
#include <string_view>

#include "document/line_decoder.h"

namespace selfdoc {

class WholeLine {
 public:
  explicit WholeLine(const LineDecoder& decoder) : decoder_(decoder) {}

  // The text of line n as FetchLine gives it, but never cut; empty above
  // lineCount. Valid until the next call.
  std::string_view Decode(int n, bool keepControls);

 private:
  // Room for at least need bytes, and for the padded copy of one element.
  char* Room(std::size_t need);

  const LineDecoder& decoder_;
  std::string buffer_;
};

}  // namespace selfdoc
