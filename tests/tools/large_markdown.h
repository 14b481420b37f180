#pragma once
// Markdown texts past the classic format's walls, made here rather than
// committed: a long release history, a README of 75 headings, one with a
// 400-character link address, and a changelog of about a megabyte.

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring::testing {

// Text is made of these words in a fixed order, so the same call gives the
// same text.
inline std::string Words(int count, int seed) {
  static constexpr const char* kWords[] = {"fix",    "add",    "remove", "update", "crash",  "parser", "buffer",
                                           "option", "stream", "socket", "timer",  "handle", "error",  "report"};
  std::string text;
  for (int k = 0; k < count; ++k) {
    if (k > 0) text += ' ';
    text += kWords[(seed * 7 + k * 3) % 14];
  }
  return text;
}

// A history of exactly `lines` source lines: versions of a heading and items.
inline std::string History(int lines) {
  std::vector<std::string> written = {"# History"};
  for (int v = 1; written.size() < static_cast<std::size_t>(lines); ++v) {
    written.insert(written.end(), {"", "## Release " + std::to_string(v), ""});
    for (int k = 0; k < 38; ++k) written.push_back("- " + Words(8, v + k));
  }
  written.resize(static_cast<std::size_t>(lines));
  std::string text;
  for (const std::string& line : written) text += line + "\n";
  return text;
}

// A README of a title and `headings` headings: parts of level 2, every
// fifth heading a subsection of level 3 ("Synopsis", as in a manual).
inline std::string ManyHeadings(int headings) {
  std::string text = "# Project\n\nAn introduction.\n\n";
  for (int h = 0; h < headings; ++h) {
    text += (h % 5 == 4 ? "### Synopsis " : "## Part ") + std::to_string(h) + "\n\n" + Words(12, h) + ".\n\n";
  }
  return text;
}

// A README whose link has an address of `length` characters.
inline std::string LongLinkAddress(int length) {
  const std::string start = "https://example.org/releases/";
  const std::string address = start + std::string(static_cast<std::size_t>(length) - start.size(), 'a');
  return "# Tool\n\n## Install\n\nGet it from [the mirror](" + address + ") or read [the use](#use).\n\n## Use\n\nRun it.\n";
}

// A changelog of at least `bytes` bytes: versions with two subsections.
inline std::string Changelog(std::size_t bytes) {
  std::string text = "# Changelog\n\n";
  for (int v = 1; text.size() < bytes; ++v) {
    text += "## " + std::to_string(v / 100) + "." + std::to_string(v % 100) + ".0\n\n### Bug fixes\n\n";
    for (int k = 0; k < 6; ++k) {
      const std::string pull = std::to_string(v * 10 + k);
      text += "- " + Words(10, v + k) + " ([#" + pull + "](https://github.com/example/project/pull/" + pull + "))\n";
    }
    text += "\n### Features\n\n";
    for (int k = 0; k < 3; ++k) text += "- " + Words(12, v * 3 + k) + "\n";
    text += "\n";
  }
  return text;
}

// Paragraphs of letters in no order, which packing cannot shrink: past the
// classic volumes, packed or not, from about 1100 paragraphs of 120.
inline std::string IncompressibleProse(int paragraphs) {
  constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937 random(7);
  std::string text = "# Noise\n\n## Letters\n\n";
  for (int n = 0; n < paragraphs; ++n) {
    for (int k = 0; k < 120; ++k) text += kAlphabet[random() % kAlphabet.size()];
    text += "\n\n";
  }
  return text;
}

}  // namespace selfdoc::authoring::testing
