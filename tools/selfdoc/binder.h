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

struct BindResult {
  bool ok = false;
  std::string error;
};

// The viewer beside the running program: the directory of /proc/self/exe,
// then "selfdoc-viewer"; empty when the program's own path is unknown.
std::string ViewerBesideSelf();

// The viewer runtime in fileBytes: all of it, or what precedes the payload it
// carries. A payload that does not load is an error, not something to keep.
struct RuntimeResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // set when refused
};
RuntimeResult ViewerRuntime(std::vector<std::uint8_t> fileBytes, const std::string& viewerPath);

// The bytes of the bound program: the viewer runtime, then the payload.
RuntimeResult BoundProgram(const DocumentBlocks& blocks, const std::string& viewerPath);

BindResult Bind(const DocumentBlocks& blocks, const std::string& viewerPath, const std::string& outputPath);

// Writes bytes to path through a temporary file in the same directory and a
// rename; on any failure nothing is left behind (a file already at path
// stays as it was).
BindResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, unsigned mode);

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace selfdoc::authoring
