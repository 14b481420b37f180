#pragma once
// The whole manuscript as a text file of this host, for a program whose
// standard output is not a terminal: the lines as send to file writes them
// (margin, translation, screen-only lines left out), ending in LF alone as the
// host's text tools expect (the program's host writes its own line end), and
// no empty lines before the first; the emphasis marks only when asked. Outside
// UTF-8 each character is written as its ASCII stand-in, so that nothing but
// printable ASCII and the line ends is written.

#include <functional>
#include <string_view>

#include "document/document.h"

namespace selfdoc {

// How the text is written: in UTF-8 (else ASCII stand-ins), and with the
// emphasis marked "<" and ">" or not (the text as it reads).
struct ManuscriptTextForm {
  bool utf8 = true;
  bool emphasisMarks = false;
};

// Hands the text to write piece by piece; stops at the first piece write
// refuses. False when a write failed.
bool WriteManuscriptText(const Document& document, const ManuscriptTextForm& form,
                         const std::function<bool(std::string_view)>& write);

}  // namespace selfdoc
