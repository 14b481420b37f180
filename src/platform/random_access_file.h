#pragma once
// A file read at any offset, opened by the host: how the program reads the
// payload bound to its own executable without a stream or a second copy.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace selfdoc {

class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual std::uint64_t Size() const = 0;
  // Exactly bytes.size() bytes at offset; false on an error or a short file.
  virtual bool ReadAt(std::span<std::uint8_t> bytes, std::uint64_t offset) = 0;
  // The whole file mapped read-only for as long as the file is open, where
  // the host maps files; else empty, and the reader keeps to ReadAt. Only
  // for a file that no one shortens while it is open (the program's own
  // executable, which the system keeps from being written while it runs):
  // reading a mapped page past a new end ends the program.
  virtual std::span<const std::uint8_t> Map() { return {}; }
  // The mapped bytes at offset are not needed for now: they leave the
  // program's memory and come back from the file when next read.
  virtual void ReleaseMapped(std::uint64_t /*offset*/, std::size_t /*size*/) {}
};

// How a host opens a file for reading at any offset: the file, or nothing
// with the reason in words in error. Each host backend has one
// (OpenRandomAccessFile).
using RandomAccessOpener = std::function<std::unique_ptr<RandomAccessFile>(const std::string& path, std::string& error)>;

}  // namespace selfdoc
