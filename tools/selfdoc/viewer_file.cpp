/*
 * Gets a viewer runtime from a path, or a result whose error says at which step it was refused.
 */
#include "selfdoc/viewer_file.h"

#include "selfdoc/file_access.h"

namespace selfdoc::authoring {

RuntimeResult ReadViewer(const std::string& viewerPath) {
  // A self whose identity cannot be had skips the refusal, so two unknown identities never count
  // as the same file.
  RuntimeResult result;
  // selfdoc holds the viewer's identity too, to look for it.
  if (const auto self = IdentityOf(kSelfPath); self && IdentityOf(viewerPath) == self) {
    result.error = viewerPath + " is selfdoc itself, not a selfdoc viewer (give the viewer with --viewer PATH)";
    return result;
  }
  InputResult read = ReadInput(viewerPath, InputKind::kProgram);
  if (!read.ok()) {
    result.error = "cannot read the viewer " + viewerPath + ": " + read.why + " (give it with --viewer PATH)";
    return result;
  }
  return ViewerRuntime(std::move(read.bytes), viewerPath);
}

}  // namespace selfdoc::authoring
