/*
 * Turns the text's emphasis bytes and box-drawing characters into what a printer can take.
 * CodeForControlByte tells which code a byte calls for, and PrinterFamilyCodes gives the escape
 * sequences of one of two printer families. PlainBoxCharacter stands apart from both and maps line
 * characters to ASCII.
 */
#include "output/printer_codes.h"

#include <string_view>

#include "document/line_format.h"

namespace selfdoc {

namespace {

constexpr char kEsc = '\x1B';

BoundedString<7> Escaped(std::string_view text) {
  BoundedString<7> code;
  code.push_back(kEsc);
  code.append(text);
  return code;
}

}  // namespace

PrinterCodes PrinterFamilyCodes(bool laserPrinter) {
  if (laserPrinter) {
    // The entries follow the order of PrinterCode: bold, italic, underline, then page length. This
    // family has no page length prefix, hence the empty last string.
    return {Escaped("(s5B"), Escaped("(s0B"), Escaped("(s1S"), Escaped("(s0S"),
            Escaped("&dD"),  Escaped("&d@"),  BoundedString<7>()};
  }
  // The explicit length 2 keeps the NUL that ends the underline-off code; a plain literal would
  // stop before it.
  return {Escaped("E"), Escaped("F"), Escaped("4"), Escaped("5"),
          Escaped(std::string_view("-\x01", 2)), Escaped(std::string_view("-\x00", 2)), Escaped("C")};
}

std::optional<PrinterCode> CodeForControlByte(std::uint8_t c) {
  // Each emphasis of the screen has its printed face.
  switch (c) {
    case line_format::kEmphasis1Begin:
      return PrinterCode::kBoldOn;
    case line_format::kEmphasis1End:
      return PrinterCode::kBoldOff;
    case line_format::kEmphasis2Begin:
      return PrinterCode::kItalicOn;
    case line_format::kEmphasis2End:
      return PrinterCode::kItalicOff;
    case line_format::kEmphasis3Begin:
      return PrinterCode::kUnderlineOn;
    case line_format::kEmphasis3End:
      return PrinterCode::kUnderlineOff;
    default:
      return std::nullopt;
  }
}

std::optional<char> PlainBoxCharacter(std::uint8_t c) {
  switch (c) {
    case 0xC4:
    case 0xCD:
      return '-';
    case 0xB3:
    case 0xBA:
      return '|';
    case 0xBF:
    case 0xBB:
    case 0xDA:
    case 0xC9:
    case 0xC0:
    case 0xC8:
    case 0xD9:
    case 0xBC:
    case 0xC5:
    case 0xCE:
    case 0xCC:
    case 0xB9:
    case 0xC3:
    case 0xB4:
      return '+';
    default:
      return std::nullopt;
  }
}

}  // namespace selfdoc
