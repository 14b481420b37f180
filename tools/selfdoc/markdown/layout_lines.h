#pragma once
// The lines a Markdown layout writes into the manuscript: each after the
// prefixes of the containers it is in (quote bars, list markers), within the
// text width that the left margin and those prefixes leave.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

class LayoutLines {
 public:
  explicit LayoutLines(Manuscript& manuscript);

  // A container's prefix: first before its first line, rest before the others.
  void Push(std::string first, std::string rest);
  void Pop();
  bool InContainer() const { return !prefixes_.empty(); }

  // The text width, and what the prefixes leave of it (never too narrow to read).
  std::size_t Width() const { return width_; }
  std::size_t Available() const;
  std::size_t PrefixWidth() const;
  std::size_t PrefixBytes() const;  // the prefixes' stored bytes, their emphasis included

  // A line of text after the prefixes; special: a screen-only line or a
  // program marker that the text means to be one (any other line that would
  // read so gets a blank in front).
  // links: spans of content, in its columns; they move with the prefixes.
  void Add(const std::string& content, int sourceLine, bool special = false, std::vector<TextLink> links = {});
  void AddBlank(int sourceLine);
  void AddPicture(std::string bytes, int sourceLine);

  Manuscript& manuscript() { return m_; }
  // The lines are UTF-8 (the manuscript's encoding): widths count cells.
  bool Utf8() const;
  std::size_t LineCount() const { return m_.lines.size(); }

 private:
  struct Prefix {
    std::string first;
    std::string rest;
    bool firstPending = true;
  };
  Manuscript& m_;
  std::size_t width_;
  std::vector<Prefix> prefixes_;
};

std::string TrimEnd(std::string text);

// The screen columns of stored bytes: their emphasis control bytes take none.
std::size_t ScreenColumns(std::string_view bytes);

}  // namespace selfdoc::authoring
