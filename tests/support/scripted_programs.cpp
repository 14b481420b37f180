/*
 * Plays the host's side of running another program and of storing memory elsewhere meanwhile: a
 * terminal hand-over that is logged, paged memory seen through a single frame, swap files held in
 * a map, and an arena whose bytes are overwritten when it is given back. Tests choose which calls
 * fail, in several places by call number. Swap file objects hold just a path and a position; their
 * bytes live in the shared store, where a test can read them.
 */
#include "support/scripted_programs.h"

#include <algorithm>
#include <cstring>

#include "support/scripted_backend.h"

namespace selfdoc {

void ScriptedProgramRunner::HandOverTerminal(std::string_view firstLine) {
  calls.emplace_back("hand over");
  handOvers.emplace_back(firstLine);
  handedOver = true;
}

int ScriptedProgramRunner::Run(std::string_view path, const std::vector<std::string>& arguments) {
  calls.emplace_back("run");
  runs.push_back({std::string(path), arguments});
  return onRun ? onRun(runs.back()) : result;
}

void ScriptedProgramRunner::PauseOnProgramScreen(std::string_view text, TextAttr attr) {
  calls.emplace_back("pause");
  pauses.emplace_back(text);
  pauseAttrs.push_back(attr);
  // Takes a key from the same script as the program, so each pause needs one queued or the run
  // ends with ScriptExhausted.
  if (keys_ != nullptr) keys_->WaitKey();
}

void ScriptedProgramRunner::TakeTerminalBack() {
  calls.emplace_back("take back");
  ++takeBacks;
  handedOver = false;
}

// Holds one block at a time, so a second request fails until FreePages. Refused requests are
// recorded too.
std::optional<std::uint16_t> ScriptedExpandedMemory::AllocatePages(std::size_t pages) {
  allocations.push_back(pages);
  if (!driverPresent || held_ || pages == 0 || pages > capacityPages) return std::nullopt;
  pages_.assign(pages * kPageSize, 0xA5);  // what was there before
  held_ = true;
  return 7;
}

void ScriptedExpandedMemory::FreePages(std::uint16_t /*handle*/) {
  ++freeCount;
  held_ = false;
  // Without this, the next Show would copy the old frame into the pages of a new block.
  shown_.reset();
}

// Writes the frame back to the page it showed before loading the next one. Going from page 0 to
// page 2 saves the frame at offset 0, then loads from 2 * kPageSize. With no page given it only
// writes back.
void ScriptedExpandedMemory::Show(std::optional<std::size_t> page) {
  if (shown_) std::copy(frame_.begin(), frame_.end(), pages_.begin() + static_cast<std::ptrdiff_t>(*shown_ * kPageSize));
  if (page) {
    const auto start = pages_.begin() + static_cast<std::ptrdiff_t>(*page * kPageSize);
    std::copy(start, start + static_cast<std::ptrdiff_t>(kPageSize), frame_.begin());
  }
  shown_ = page;
}

bool ScriptedExpandedMemory::MapPage(std::uint16_t /*handle*/, std::size_t page) {
  // Counted before the checks, so refused calls use up a number as well.
  const int call = mapCalls++;
  if (!held_ || refusedMaps.contains(call) || page * kPageSize >= pages_.size()) return false;
  Show(page);
  return true;
}

bool ScriptedExpandedMemory::SavePageMap(std::uint16_t /*handle*/) {
  saved_ = shown_;
  return held_;
}

bool ScriptedExpandedMemory::RestorePageMap(std::uint16_t /*handle*/) {
  if (!held_) return false;
  Show(saved_);
  return true;
}

const std::vector<std::uint8_t>& ScriptedExpandedMemory::Pages() {
  // Showing the same page again brings bytes still only in the frame into pages_.
  Show(shown_);
  return pages_;
}

class ScriptedSwapFile : public SwapFile {
 public:
  ScriptedSwapFile(ScriptedSwapFiles& store, std::string path) : store_(store), path_(std::move(path)) {}

  bool Rewind() override {
    if (store_.failedRewinds.contains(store_.rewinds++)) return false;
    position_ = 0;
    return true;
  }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    const int call = static_cast<int>(store_.writeSizes.size());
    store_.writeSizes.push_back(count);
    // A short write stores one byte less and returns that count, and the position moves by what
    // was stored.
    if (store_.shortWrites.contains(call)) --count;
    std::vector<std::uint8_t>& file = store_.files[path_];
    if (file.size() < position_ + count) file.resize(position_ + count);
    std::memcpy(file.data() + position_, bytes, count);
    position_ += count;
    return count;
  }
  std::size_t Read(std::uint8_t* bytes, std::size_t count) override {
    const int call = static_cast<int>(store_.readSizes.size());
    store_.readSizes.push_back(count);
    const std::vector<std::uint8_t>& file = store_.files[path_];
    // Limits the read to what is left: 10 bytes at position 8 give 2 for a request of 5. The inner
    // std::min prevents wrapping when the position lies past the end.
    count = std::min(count, file.size() - std::min(file.size(), position_));
    if (store_.shortReads.contains(call) && count > 0) --count;
    std::memcpy(bytes, file.data() + position_, count);
    position_ += count;
    return count;
  }
  bool Commit() override {
    ++store_.commits;
    return !store_.failCommit;
  }

 private:
  ScriptedSwapFiles& store_;
  std::string path_;
  std::size_t position_ = 0;
};

std::int64_t ScriptedSwapFiles::FreeSpace(std::string_view path) {
  freeSpaceAsked.emplace_back(path);
  return freeSpace;
}

std::unique_ptr<SwapFile> ScriptedSwapFiles::Create(std::string_view path) {
  if (refuseCreate || files.contains(path)) return nullptr;
  files[std::string(path)];
  // Remembers the latest file created, so that RemoveInSignal knows what to delete without being
  // given a path.
  pending_ = std::string(path);
  return std::make_unique<ScriptedSwapFile>(*this, std::string(path));
}

int ScriptedSwapFiles::Remove(std::unique_ptr<SwapFile> file, std::string_view path) {
  file.reset();
  removed.emplace_back(path);
  if (pending_ == path) pending_.reset();
  return files.erase(std::string(path)) == 1 ? 0 : 2;
}

void ScriptedSwapFiles::RemoveInSignal(void* self) noexcept {
  auto* store = static_cast<ScriptedSwapFiles*>(self);
  if (!store->pending_) return;
  store->removedInSignal.push_back(*store->pending_);
  store->files.erase(*store->pending_);
  // Clearing the name makes a repeated call do nothing.
  store->pending_.reset();
}

bool ScriptedArena::GiveBack() {
  ++giveBacks;
  if (refuseGiveBack) return false;
  std::fill(bytes_.begin(), bytes_.end(), 0xDD);
  givenBack = true;
  return true;
}

bool ScriptedArena::TakeBack() {
  ++takeBacks;
  if (refuseTakeBack) return false;
  // The old contents do not come back; the caller has to restore them.
  std::fill(bytes_.begin(), bytes_.end(), 0);
  givenBack = false;
  return true;
}

}  // namespace selfdoc
