#include "launch/swap_unit.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace selfdoc {

namespace {

constexpr std::size_t kCommandTailMax = 126;

}  // namespace

bool SwapUnit::PrepareSwap(std::uintptr_t top, std::string_view name) {
  if (emsInUse || swapFileInUse) return false;
  if (top <= swapStart() || top - swapStart() > static_cast<std::uintptr_t>(std::numeric_limits<std::int32_t>::max())) {
    return false;
  }
  swapSize = static_cast<std::int32_t>(top - swapStart());
  if (useExpandedMemory != 0 && PrepareExpandedMemory()) return true;
  return PrepareSwapFile(name);
}

bool SwapUnit::PrepareExpandedMemory() {
  ExpandedMemory& ems = programs_.expandedMemory;
  if (!ems.DriverPresent()) return false;
  const std::size_t pages = (static_cast<std::size_t>(swapSize) + kPageSize - 1) / kPageSize;
  const std::optional<std::uint16_t> handle = ems.AllocatePages(pages);
  if (!handle) return false;
  emsHandle = *handle;
  emsInUse = true;
  if (ems.PageFrame() != nullptr) return true;
  ems.FreePages(emsHandle);
  emsInUse = false;
  return false;
}

// A name too long to keep whole would name another file; it is refused.
bool SwapUnit::PrepareSwapFile(std::string_view name) {
  if (name.empty() || name.size() > swapFileName.kCapacity) return false;
  swapFileName.assign(name);
  // Strictly more room than the image: a disk left full helps no one.
  if (programs_.swapFiles.FreeSpace(name) > swapSize) swapFile_ = programs_.swapFiles.Create(name);
  swapFileInUse = swapFile_ != nullptr;
  return swapFileInUse;
}

int SwapUnit::ExecSwapped(std::string_view program, std::string_view commandLine) {
  bool toExpandedMemory = false;
  if (!WriteImageOut(toExpandedMemory)) return kNotRun;
  if (!programs_.arena.GiveBack()) return kNotRun;  // nothing has left memory
  const int result = programs_.runner.Run(program, CommandArguments(commandLine));
  if (!programs_.arena.TakeBack()) process_.ExitAtOnce(kExitArenaLost);
  ReadImageBack(toExpandedMemory);
  return result;
}

bool SwapUnit::WriteImageOut(bool& toExpandedMemory) {
  if (emsInUse) {
    toExpandedMemory = true;
    return CopyThroughFrame(true);
  }
  if (!swapFileInUse) return false;
  toExpandedMemory = false;
  if (!swapFile_->Rewind()) return false;
  const std::uint8_t* region = programs_.arena.Start();
  for (std::size_t done = 0, size = static_cast<std::size_t>(swapSize); done < size;) {
    const std::size_t piece = std::min(kFilePiece, size - done);
    if (swapFile_->Write(region + done, piece) != piece) return false;
    done += piece;
  }
  // The image must be on the disk before the program can fill it up.
  return swapFile_->Commit();
}

void SwapUnit::ReadImageBack(bool fromExpandedMemory) {
  if (fromExpandedMemory) {
    if (!CopyThroughFrame(false)) process_.ExitAtOnce(kExitPageMapBack);
    return;
  }
  if (!swapFile_->Rewind()) process_.ExitAtOnce(kExitFileReadBack);
  std::uint8_t* region = programs_.arena.Start();
  for (std::size_t done = 0, size = static_cast<std::size_t>(swapSize); done < size;) {
    const std::size_t piece = std::min(kFilePiece, size - done);
    if (swapFile_->Read(region + done, piece) != piece) process_.ExitAtOnce(kExitFileReadBack);
    done += piece;
  }
}

// Page by page through the frame, out to expanded memory or back in; false
// when a page cannot be mapped. The frame shows what it showed before.
bool SwapUnit::CopyThroughFrame(bool out) {
  ExpandedMemory& ems = programs_.expandedMemory;
  std::uint8_t* region = programs_.arena.Start();
  std::uint8_t* frame = ems.PageFrame();
  if (frame == nullptr || !ems.SavePageMap(emsHandle)) return false;
  bool mapped = true;
  for (std::size_t page = 0, done = 0, size = static_cast<std::size_t>(swapSize); done < size; ++page) {
    if (!ems.MapPage(emsHandle, page)) {
      mapped = false;
      break;
    }
    const std::size_t piece = std::min(kPageSize, size - done);
    if (out) {
      std::memcpy(frame, region + done, piece);
    } else {
      std::memcpy(region + done, frame, piece);
    }
    done += piece;
  }
  return ems.RestorePageMap(emsHandle) && mapped;
}

// Each kind of area on its own: whatever is held goes back.
void SwapUnit::ReleaseSwap() {
  if (emsInUse) {
    programs_.expandedMemory.FreePages(emsHandle);
    emsInUse = false;
  }
  if (swapFileInUse) {
    programs_.swapFiles.Remove(std::move(swapFile_), swapFileName);
    swapFileInUse = false;
  }
  swapSize = 0;
}

void StartSwapUnit(const std::shared_ptr<SwapUnit>& unit, ExitChain& exits) {
  // The chain runs newest first: the ordinary release runs before the
  // signal-safe removal, which then finds nothing left to remove, and both
  // run before the handlers registered earlier.
  const SignalSafeCall removal = unit->SignalSafeRelease();
  exits.PushSignalSafe(removal.handler, removal.context);
  exits.Push([unit] { unit->ReleaseSwap(); });
}

std::vector<std::string> CommandArguments(std::string_view commandLine) {
  const std::string_view tail = commandLine.substr(0, kCommandTailMax);
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < tail.size()) {
    const std::size_t blank = tail.find(' ', start);
    const std::size_t end = blank == std::string_view::npos ? tail.size() : blank;
    if (end > start) arguments.emplace_back(tail.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

}  // namespace selfdoc
