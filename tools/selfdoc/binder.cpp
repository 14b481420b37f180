/*
 * Puts a program together in memory, then lands it on disk in one step. Bind gets the bytes from
 * BoundProgram, which reads the viewer with ReadWholeFile, has ViewerRuntime cut off a document
 * already bound to it and appends the newly encoded payload; WriteFileAtomically then does the
 * writing. Failures travel up as text in an error string, and an empty string means success, so
 * each stage is checked before the next one starts.
 */
#include "selfdoc/binder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "document/image_layout.h"
#include "document/payload.h"

namespace selfdoc::authoring {

namespace {

// Reads errno, so call it straight after the failing call, before another one can change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string ViewerBesideSelf() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (self.parent_path() / "selfdoc-viewer").string();
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = SystemError("cannot read " + path);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // Reaching the end of the file sets eof and not bad, so only a real read error is refused here;
  // an empty file gives empty bytes and success.
  if (file.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

RuntimeResult ViewerRuntime(std::vector<std::uint8_t> fileBytes, const std::string& viewerPath) {
  RuntimeResult result;
  LoadResult loaded = LoadPayload(fileBytes);
  if (loaded.document) {
    const DocumentBlocks& carried = loaded.document->blocks();
    // The payload lies at the end of the file and the volumes are stored at their used length, so
    // its size is a sum: with 1000 and 200 bytes used, 1200 plus the three fixed sizes come off
    // the end.
    const std::size_t payload = kTrailerSize + layout::kImageSize + layout::kDictionarySize + carried.volume1Used +
                                carried.volume2Used;
    fileBytes.resize(fileBytes.size() - payload);
  } else if (loaded.error != kNoPayloadError) {
    result.error = "the viewer " + viewerPath + " carries a document that does not load (" + loaded.error + ")";
    return result;
  }
  result.bytes = std::move(fileBytes);
  return result;
}

RuntimeResult BoundProgram(const DocumentBlocks& blocks, const std::string& viewerPath) {
  RuntimeResult result;
  std::vector<std::uint8_t> viewer;
  if (!ReadWholeFile(viewerPath, viewer, result.error)) {
    result.error = "cannot read the viewer: " + result.error + " (give it with --viewer PATH)";
    return result;
  }
  result = ViewerRuntime(std::move(viewer), viewerPath);
  if (!result.error.empty()) return result;
  const std::vector<std::uint8_t> payload = EncodePayload(blocks);
  result.bytes.insert(result.bytes.end(), payload.begin(), payload.end());
  return result;
}

BindResult Bind(const DocumentBlocks& blocks, const std::string& viewerPath, const std::string& outputPath) {
  const RuntimeResult program = BoundProgram(blocks, viewerPath);
  if (!program.error.empty()) return {false, program.error};
  return WriteFileAtomically(outputPath, program.bytes, 0755);
}

BindResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, unsigned mode) {
  BindResult result;
  const std::filesystem::path target(path);
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp fills in the X's within the string itself, so temporary names the real file from here
  // on, for the rename and the unlink.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    result.error = SystemError("cannot create a file in " + directory.string());
    return result;
  }
  bool written = true;
  std::size_t done = 0;
  // write may take only part of the bytes, so done moves on by what was taken. An interrupted call
  // is tried again; a result of 0 counts as failure, or the loop might never end.
  while (written && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      result.error = SystemError("cannot write " + path);
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // The run bit as the umask allows it, like any program the user compiles.
  const mode_t mask = umask(0);
  umask(mask);
  // mkstemp creates the file for its owner alone, so the mode has to be set: 0755 under a umask of
  // 027 gives 0750.
  if (written && fchmod(fd, static_cast<mode_t>(mode) & ~mask) != 0) {
    written = false;
    result.error = SystemError("cannot set the mode of " + path);
  }
  // The data goes to disk before the rename, so that a crash cannot leave the final name on a file
  // with missing contents.
  if (written && fsync(fd) != 0) {
    written = false;
    result.error = SystemError("cannot write " + path);
  }
  // The descriptor is closed after a failure too, but the first error stays the one reported.
  if (close(fd) != 0 && written) {
    written = false;
    result.error = SystemError("cannot write " + path);
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    result.error = SystemError("cannot write " + path);
  }
  if (!written) {
    unlink(temporary.c_str());
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace selfdoc::authoring
