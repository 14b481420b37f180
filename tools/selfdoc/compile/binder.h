#pragma once
// Binds document blocks to the viewer runtime: OUTPUT = the viewer's bytes
// (without any document it already carries) followed by the payload, written
// atomically with its run bit, so that OUTPUT is either complete or absent.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/document_blocks.h"

namespace selfdoc::authoring {

// True when program (a file's bytes without any payload) is a selfdoc viewer.
bool IsViewerProgram(std::span<const std::uint8_t> program);

// The viewer runtime in fileBytes: all of it, or what precedes the payload it
// carries. A payload that does not load is an error, not something to keep,
// and so is a program that is not a selfdoc viewer.
struct RuntimeResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // set when refused
};
RuntimeResult ViewerRuntime(std::vector<std::uint8_t> fileBytes, const std::string& viewerPath);

// The bytes of the bound program: the viewer runtime, then the payload.
std::vector<std::uint8_t> BoundProgram(const DocumentBlocks& blocks, std::vector<std::uint8_t> runtime);
std::vector<std::uint8_t> BoundProgram(std::span<const std::uint8_t> payload, std::vector<std::uint8_t> runtime);

}  // namespace selfdoc::authoring
