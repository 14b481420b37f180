#pragma once
// What a document holds, free of any payload layout: the settings, the
// strings, the sections with their table of contents, the stored lines and
// the links. The authoring tool fills it in; the version-2 payload writer
// stores it (payload_v2.h). Lines are held as stored (attribute control bytes,
// tabs and picture-line runs as the line format gives them), never packed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/setting_bytes.h"
#include "document/text_encoding.h"

namespace selfdoc {

// Lines as one run of bytes, each line ended by its carriage return, and
// where each begins: a hundred megabytes of text without a string per line.
class StoredLines {
 public:
  // line holds no carriage return (the caller checks: it would end the line).
  void Add(std::string_view line) {
    starts_.push_back(bytes_.size());
    bytes_.append(line);
    bytes_.push_back('\r');
  }
  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // Line i (0-based) without its carriage return.
  std::string_view operator[](std::size_t i) const {
    return std::string_view(bytes_).substr(starts_[i], End(i) - starts_[i] - 1);
  }
  // Every line's bytes, carriage returns included.
  const std::string& bytes() const { return bytes_; }
  void Reserve(std::size_t lines, std::size_t bytes) {
    starts_.reserve(lines);
    bytes_.reserve(bytes);
  }

 private:
  std::size_t End(std::size_t i) const { return i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size(); }
  std::string bytes_;
  std::vector<std::size_t> starts_;
};

struct ContentMenuEntry {
  std::string text;  // the whole heading
  int level = 1;     // 1..6 in the table of contents
};

struct ContentLink {
  int line = 0;  // stored line, from 1
  int firstColumn = 0;  // columns of the decoded text, from 1, inclusive
  int lastColumn = 0;
  int section = 0;      // 1..sections.size(); 0 for an address
  std::string address;  // when section is 0
};

struct DocumentContent : SettingBytes {
  std::uint32_t maxMarkedLines = 0;
  TextEncoding encoding = TextEncoding::kCp437;

  std::string title;
  std::vector<std::string> bannerLines;
  std::vector<std::string> infoLines;
  // Entry i (from 1) leads to section i where there is one; entries past the
  // last section lead nowhere, as in a classic document.
  std::vector<ContentMenuEntry> menuEntries;
  std::vector<int> sectionStarts;  // first lines, rising, from 1

  StoredLines lines;              // the manuscript's lines
  bool menuPicture = false;       // the entry menu is drawn on menuPictureLines
  StoredLines menuPictureLines;   // stored after the manuscript's lines
  std::vector<ContentLink> links;  // by line, then first column
};

}  // namespace selfdoc
