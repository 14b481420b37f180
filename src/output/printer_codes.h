#pragma once
// The two printer families' control codes and the plain stand-ins for box
// lines.

#include <cstdint>
#include <optional>

#include "output/output_state.h"

namespace selfdoc {

enum class PrinterCode : std::uint8_t {
  kBoldOn,
  kBoldOff,
  kItalicOn,
  kItalicOff,
  kUnderlineOn,
  kUnderlineOff,
  kPageLengthPrefix,  // the run appends the page length as one byte
};

// The codes of the laser (PCL) or the dot-matrix (ESC/P) family.
PrinterCodes PrinterFamilyCodes(bool laserPrinter);

// The code an attribute control byte of the text sends, if it is one.
std::optional<PrinterCode> CodeForControlByte(std::uint8_t c);

// "-", "|" or "+" for the box-drawing characters printed plain; nullopt for
// every other character.
std::optional<char> PlainBoxCharacter(std::uint8_t c);

}  // namespace selfdoc
