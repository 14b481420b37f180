#pragma once
// Checks a loaded document beyond what loading already refuses: the things an
// authoring mistake or a foreign tool can leave behind that the viewer would
// show wrongly.

#include <string>
#include <vector>

#include "document/document.h"

namespace selfdoc::authoring {

// Every problem found, one sentence each; empty when the document is sound.
std::vector<std::string> CheckDocument(const Document& document);

}  // namespace selfdoc::authoring
