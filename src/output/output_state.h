#pragma once
// The state of the output commands: the range last chosen, sending to a file
// and printing. One instance per viewer, owned by its Output object.

#include <array>
#include <cstdint>

#include "platform/bounded_string.h"

namespace selfdoc {

struct OutputRangeState {
  // outputFirst > outputLast: an empty range.
  int outputFirst = 1;
  int outputLast = 0;
  bool markedRangeOutput = false;  // the range is the marked block
};

struct SendState {
  BoundedString<80> sendFileName;  // the last name entered, the next default
  char existsAnswer = 'A';         // default answer of the exists question: A or O
};

// The printer codes of one family, in the order of PrinterCode.
using PrinterCodes = std::array<BoundedString<7>, 7>;

struct PrintState {
  bool laserPrinter = false;  // PCL; else ESC/P (dot matrix)
  PrinterCodes printerCodes{};
  int pageLength = 66;  // lines; 13..199 accepted
  int pageNumber = 1;
  bool altLineDrawing = false;  // box lines as "-", "|" and "+"
  bool continuePaging = true;   // the last answer to "Continue with next page"
  bool pause = false;           // pause after each page, this run
  int linesOnPage = 0;          // text lines on the current page
  bool runWriteFailed = false;  // a write of this run failed
  bool jobCancelled = false;    // Esc while a write of this run waited; the job is ended
};

struct OutputState {
  OutputRangeState range;
  SendState send;
  PrintState print;
  bool writeFailed = false;  // the last write to the file or printer failed
};

}  // namespace selfdoc
