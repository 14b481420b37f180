// FetchLine over every line of two documents at the format's limits:
//   LargestPackedDocument: both text volumes filled with packed prose lines;
//   ShortLines16800: the line index full with short packed lines.
// Reports lines per second and decoded megabytes per second.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "document/block_writer.h"
#include "document/document.h"
#include "document/image_layout.h"
#include "document/line_decoder.h"
#include "document/line_format.h"

namespace selfdoc {
namespace {

// Words are picked by index modulo this table's size, so changing or reordering them changes the
// text of both documents and the figures.
constexpr std::array<std::string_view, 48> kWords = {
    "the",     "of",     "and",    "to",      "in",     "is",     "document", "viewer",
    "line",    "section", "screen", "menu",   "text",   "print",  "file",     "reader",
    "colour",  "page",   "mark",   "block",   "search", "find",   "program",  "manual",
    "with",    "that",   "for",    "this",    "from",   "each",   "when",     "which",
    "shows",   "keeps",  "moves",  "starts",  "ends",   "takes",  "gives",    "reads",
    "window",  "status", "title",  "entry",   "volume", "packed", "stored",   "bytes"};

// A small deterministic generator, so every run measures the same text.
struct Lcg {
  std::uint32_t state = 12345;
  std::uint32_t Next() {
    // Unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat after short
    // periods, and callers take remainders, so the low 8 are dropped and 24 bits returned.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

std::string ProseLine(Lcg& rng, std::size_t width) {
  std::string line;
  // Whole words are added until width is reached, so the line is never shorter than width but can
  // overshoot it: for width 8, "section" (7) still gets a blank and "document", giving 16
  // characters.
  while (line.size() < width) {
    if (!line.empty()) line += ' ';
    line += kWords[rng.Next() % kWords.size()];
  }
  return line;
}

// Dictionary of the benchmark text: every word with its blank, up to 6
// characters, then frequent pieces.
std::vector<std::string> DictionaryTexts() {
  std::vector<std::string> texts;
  for (std::string_view word : kWords) {
    std::string piece = std::string(word) + " ";
    // A five-letter word keeps its blank ("print " is 6 characters), while "document " is cut to
    // "docume" and its tail is left to be packed separately.
    if (piece.size() > layout::kDictionaryEntryMax) piece = std::string(word.substr(0, 6));
    texts.push_back(piece);
  }
  for (std::string_view piece : {"ment", "een", "ing", "ead", "ock", "ume", "ter", "ion", "ow ", "es "}) {
    texts.emplace_back(piece);
  }
  return texts;
}

// Greedy packing: the longest dictionary text at each position, else the byte.
std::string Pack(std::string_view text, const std::vector<std::string>& dictionary) {
  std::string packed;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t best = 0;
    std::size_t bestLength = 0;
    // The comparison is strict, so of equally long matches the first entry wins. Near the end
    // substr returns fewer characters, so longer entries cannot match. In "the document", "the "
    // becomes entry 0, "docume" entry 6, and "n" and "t" stay bytes: 12 characters in 4 bytes.
    for (std::size_t i = 0; i < dictionary.size(); ++i) {
      const std::string& entry = dictionary[i];
      if (entry.size() > bestLength && text.substr(at, entry.size()) == entry) {
        best = i;
        bestLength = entry.size();
      }
    }
    if (bestLength > 1) {
      // The code follows from the entry's position, so PackedWriter must get the same texts in the
      // same order; it uses the same sum, which has to fit in one byte.
      packed += static_cast<char>(line_format::kFirstDictionaryCode + best);
      at += bestLength;
    } else {
      packed += text[at++];
    }
  }
  return packed;
}

BlockWriter PackedWriter(const std::vector<std::string>& dictionary) {
  BlockWriter writer;
  writer.setPacked(true);
  for (std::size_t i = 0; i < dictionary.size(); ++i) {
    writer.setDictionaryEntry(static_cast<std::uint8_t>(line_format::kFirstDictionaryCode + i), dictionary[i]);
  }
  return writer;
}

Document Load(BlockWriter writer) {
  LoadResult result = Document::Load(std::move(writer).Take());
  if (!result.document) throw std::runtime_error(result.error);
  return std::move(*result.document);
}

Document LargestPackedDocument() {
  const std::vector<std::string> dictionary = DictionaryTexts();
  BlockWriter writer = PackedWriter(dictionary);
  Lcg rng;
  while (true) {
    // Some lines begin with an emphasis control byte.
    std::string line(rng.Next() % 5 == 0 ? 1 : 0, static_cast<char>(line_format::kEmphasis1Begin));
    line += ProseLine(rng, 60 + rng.Next() % 20);
    if (writer.addLine(Pack(line, dictionary)) != WriteResult::kOk) break;
  }
  return Load(std::move(writer));
}

Document ShortLinesDocument() {
  const std::vector<std::string> dictionary = DictionaryTexts();
  BlockWriter writer = PackedWriter(dictionary);
  Lcg rng;
  for (std::size_t n = 0; n < layout::kMaxLines; ++n) {
    const std::string line = ProseLine(rng, 8);
    // Here a refused line is an error, because the document must reach kMaxLines to measure a full
    // index.
    if (writer.addLine(Pack(line, dictionary)) != WriteResult::kOk) {
      throw std::runtime_error("short lines do not fit");
    }
  }
  return Load(std::move(writer));
}

void DecodeEveryLine(benchmark::State& state, const Document& document) {
  const bool keepControls = state.range(0) != 0;
  LineDecoder decoder(document);
  const int lines = document.lineCount();
  std::size_t decodedBytes = 0;
  for (auto _ : state) {
    // Reset on each pass, so that after the loop it holds the bytes of one pass, as the rate
    // counter below needs.
    decodedBytes = 0;
    for (int n = 1; n <= lines; ++n) {
      const LineText text = decoder.FetchLine(n, keepControls);
      decodedBytes += text.size();
      benchmark::DoNotOptimize(text);
    }
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["stored_KB"] =
      static_cast<double>(document.blocks().volume1Used + document.blocks().volume2Used) / 1000.0;
  // This kind of counter multiplies a one-pass value by the iterations and divides by the elapsed
  // time: 1000 lines in passes of 2 ms show as 500000 per second.
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["decoded_MB_per_s"] = benchmark::Counter(static_cast<double>(decodedBytes) / 1e6,
                                                          benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LargestPackedDocument(benchmark::State& state) {
  // The library may call this function several times, for each argument and while it settles the
  // iteration count; the static builds the document once, before the timed loop starts.
  static const Document document = LargestPackedDocument();
  DecodeEveryLine(state, document);
}
BENCHMARK(BM_LargestPackedDocument)->ArgName("keepControls")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ShortLines16800(benchmark::State& state) {
  static const Document document = ShortLinesDocument();
  DecodeEveryLine(state, document);
}
BENCHMARK(BM_ShortLines16800)->ArgName("keepControls")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace selfdoc

BENCHMARK_MAIN();
