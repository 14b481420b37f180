/*
 * Ties a directory on disk to the life of a TempDir: the constructor creates it and keeps its
 * resolved path, and the destructor deletes the tree.
 */
#pragma once
// A fresh directory under TMPDIR for one test, removed with everything in it
// afterwards, and whole-file reads and writes for tests that make files.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace selfdoc::testing {

class TempDir {
 public:
  TempDir() {
    // Unset and empty TMPDIR both fall back to /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/selfdoc-test-XXXXXX";
    // mkdtemp replaces the X's inside pattern itself, so pattern holds the real name from here on.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TempDir() {
    // The error_code overloads keep the destructor from throwing. Owner rights come back first,
    // since a directory left read-only by a test could not be emptied.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string, without an exception.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace selfdoc::testing
