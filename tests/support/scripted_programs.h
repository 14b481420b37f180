#pragma once
// The scripted services for running programs: a runner that records what it
// was asked to run, an expanded memory and a swap file store in memory, and an
// arena in a buffer. Each can be told to fail every way the swap can fail.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_services.h"

namespace selfdoc {

class ScriptedKeys;

struct RunRecord {
  std::string path;
  std::vector<std::string> arguments;
};

class ScriptedProgramRunner : public ProgramRunner {
 public:
  // keys, when given, gives the key each pause waits for.
  explicit ScriptedProgramRunner(ScriptedKeys* keys = nullptr) : keys_(keys) {}

  void HandOverTerminal(std::string_view firstLine) override;
  int Run(std::string_view path, const std::vector<std::string>& arguments) override;
  ProgramEnding LastEnding() const override { return ending; }
  void PauseOnProgramScreen(std::string_view text, TextAttr attr) override;
  void TakeTerminalBack() override;

  // The code of each run: from onRun when set, else result.
  int result = 0;
  std::function<int(const RunRecord&)> onRun;
  // How each program that ran ended.
  ProgramEnding ending;

  std::vector<std::string> handOvers;  // each first line
  std::vector<RunRecord> runs;
  std::vector<std::string> pauses;     // each pause's text
  std::vector<TextAttr> pauseAttrs;
  int takeBacks = 0;
  bool handedOver = false;
  // The order of the calls: "hand over", "run", "pause", "take back".
  std::vector<std::string> calls;

 private:
  ScriptedKeys* keys_;
};

class ScriptedExpandedMemory : public ExpandedMemory {
 public:
  bool driverPresent = true;
  std::size_t capacityPages = 64;
  bool hasFrame = true;
  // MapPage calls counted from 0 (over the store's life) that are refused.
  std::set<int> refusedMaps;

  bool DriverPresent() override { return driverPresent; }
  std::optional<std::uint16_t> AllocatePages(std::size_t pages) override;
  void FreePages(std::uint16_t handle) override;
  std::uint8_t* PageFrame() override { return hasFrame ? frame_.data() : nullptr; }
  bool MapPage(std::uint16_t handle, std::size_t page) override;
  bool SavePageMap(std::uint16_t handle) override;
  bool RestorePageMap(std::uint16_t handle) override;

  // The pages as they stand, the frame's page written back first.
  const std::vector<std::uint8_t>& Pages();
  std::vector<std::size_t> allocations;  // pages asked for, each time
  int freeCount = 0;
  int mapCalls = 0;
  std::optional<std::size_t> shownPage() const { return shown_; }

 private:
  void Show(std::optional<std::size_t> page);

  std::vector<std::uint8_t> frame_ = std::vector<std::uint8_t>(kPageSize, 0);
  std::vector<std::uint8_t> pages_;
  bool held_ = false;
  std::optional<std::size_t> shown_;
  std::optional<std::size_t> saved_;
};

class ScriptedSwapFiles : public SwapFiles {
 public:
  std::int64_t freeSpace = std::int64_t{1} << 30;
  bool refuseCreate = false;
  // Calls counted from 0 over the store's life that fail (a write or read
  // then moves one byte less than asked).
  std::set<int> failedRewinds, shortWrites, shortReads;
  bool failCommit = false;

  std::int64_t FreeSpace(std::string_view path) override;
  std::unique_ptr<SwapFile> Create(std::string_view path) override;
  int Remove(std::unique_ptr<SwapFile> file, std::string_view path) override;
  bool OwnerGone(std::string_view path) override { return ownerless.find(path) != ownerless.end(); }
  bool Held(std::string_view path) override { return held.find(path) != held.end(); }
  SignalSafeCall RemovalInSignal() override { return {&RemoveInSignal, this}; }

  // Paths of swap files whose viewer has ended.
  std::set<std::string, std::less<>> ownerless;
  // Paths of swap files a live viewer holds.
  std::set<std::string, std::less<>> held;

  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
  std::vector<std::string> freeSpaceAsked;
  std::vector<std::size_t> writeSizes, readSizes;
  int rewinds = 0, commits = 0;
  std::vector<std::string> removed;
  std::vector<std::string> removedInSignal;

 private:
  friend class ScriptedSwapFile;
  static void RemoveInSignal(void* self) noexcept;
  std::optional<std::string> pending_;
};

class ScriptedArena : public MemoryArena {
 public:
  explicit ScriptedArena(std::size_t capacity = 512 * 1024) : bytes_(capacity) {}

  std::uint8_t* Start() override { return bytes_.data(); }
  std::size_t Capacity() const override { return bytes_.size(); }
  // Given back, every byte is lost (overwritten), as the pages are.
  bool GiveBack() override;
  bool TakeBack() override;

  bool refuseGiveBack = false;
  bool refuseTakeBack = false;
  bool givenBack = false;
  int giveBacks = 0, takeBacks = 0;

 private:
  std::vector<std::uint8_t> bytes_;
};

struct ScriptedPrograms {
  explicit ScriptedPrograms(ScriptedKeys* keys = nullptr) : runner(keys) {}
  ScriptedPrograms(const ScriptedPrograms&) = delete;
  ScriptedPrograms& operator=(const ScriptedPrograms&) = delete;

  ScriptedProgramRunner runner;
  ScriptedExpandedMemory expandedMemory;
  ScriptedSwapFiles swapFiles;
  ScriptedArena arena;
  ProgramServices services{runner, expandedMemory, swapFiles, arena};
};

}  // namespace selfdoc
