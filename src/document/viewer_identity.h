#pragma once
// What marks a program as a selfdoc viewer. Every viewer carries this text and
// says it on --version; the authoring tool binds documents only to programs
// that hold it, so that another program given as the viewer is refused.

#include <string_view>

namespace selfdoc {

inline constexpr std::string_view kViewerIdentity = "The viewer of self-displaying documents, payload format 1.";

}  // namespace selfdoc
