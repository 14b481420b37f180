#pragma once
// `selfdoc new NAME`: a small manuscript that works as it stands and shows
// each thing a document can hold once, with comments that say how, for an
// author to go on from; in Markdown with front matter, or in the plain
// format.

#include <string>

namespace selfdoc::authoring {

// The document's title made of a file name: its last part without the
// extension, with only letters, digits, blanks, "-", "_" and "." kept (so
// that no character of it is markup or outside code page 437), at most as
// long as a title may be; "A new document" when nothing is left.
std::string TitleOfName(const std::string& name);

// The text of a new manuscript titled title (as TitleOfName gives it).
std::string NewManuscript(const std::string& title);
std::string NewMarkdown(const std::string& title);

}  // namespace selfdoc::authoring
