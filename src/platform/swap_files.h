#pragma once
// The swap file: where the viewer's memory image waits while a program runs.
// Binary, made anew for one run and removed afterwards; readable and writable
// by its owner only, so that no one else reads or replaces the image.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/exit_chain.h"

namespace selfdoc {

class SwapFile {
 public:
  virtual ~SwapFile() = default;
  virtual bool Rewind() = 0;
  // Bytes written or read; fewer than asked is a failure.
  virtual std::size_t Write(const std::uint8_t* bytes, std::size_t count) = 0;
  virtual std::size_t Read(std::uint8_t* bytes, std::size_t count) = 0;
  // The data on the disk before the call returns.
  virtual bool Commit() = 0;
};

// A routine and its context, both prepared in advance, that may run inside a
// signal handler.
struct SignalSafeCall {
  ExitChain::SignalSafeHandler handler = nullptr;
  void* context = nullptr;
};

class SwapFiles {
 public:
  virtual ~SwapFiles() = default;
  // Free bytes on the file system that holds path; -1 when it cannot be told.
  virtual std::int64_t FreeSpace(std::string_view path) = 0;
  // Creates path: only when no file or link has that name, owner-only. Null
  // when it cannot be created.
  virtual std::unique_ptr<SwapFile> Create(std::string_view path) = 0;
  // Closes file (when given) and removes path; 0 on success.
  virtual int Remove(std::unique_ptr<SwapFile> file, std::string_view path) = 0;
  // The swap file at path was left by a process that has ended (it was
  // killed before it could remove it): no live process holds it. False
  // when it is held, or is not a swap file of this user's.
  virtual bool OwnerGone(std::string_view path) = 0;
  // A live process holds the swap file at path (a viewer whose program
  // runs): it is never removed, however old it is.
  virtual bool Held(std::string_view path) = 0;
  // Removes the file made last by Create, unless it has been removed since;
  // async-signal-safe, for the exit chain's signal path.
  virtual SignalSafeCall RemovalInSignal() = 0;
};

}  // namespace selfdoc
