// The packer on a manuscript (the largest prose manuscript that fits, from
// make_largest_manuscript.py): the time to read and compile it, the packed
// size, how full each volume is, and zlib at level 9 on the same decoded text
// (gzip -9 less its 18 bytes of header and trailer) as the yardstick of how
// redundant the text is. With --dictionary, the time to choose the
// dictionary alone for the lines of any text file, however large, to see how
// that time grows with the text. Measures; never a test.
//
//   pack_bench MANUSCRIPT [RUNS]
//   pack_bench --dictionary TEXT [RUNS]

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/line_decoder.h"
#include "selfdoc/compile/compiler.h"
#include "selfdoc/compile/pack_dictionary_builder.h"
#include "selfdoc/manuscript/manuscript_reader.h"

namespace {

std::size_t Zlib9(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::vector<Bytef> out(size);
  if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9) != Z_OK) {
    return 0;
  }
  return size;
}

// The dictionary for the lines of path, timed.
int DictionaryOnly(const char* path, int runs) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  for (std::string line; std::getline(in, line);) {
    bytes += line.size() + 1;
    lines.push_back(std::move(line));
  }
  std::vector<double> seconds;
  std::size_t entries = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    entries = selfdoc::authoring::BuildPackDictionary(lines, '~').size();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("%zu lines, %zu bytes: %zu entries in %.3f s median (%.2f ms per KB), %.3f s best of %d\n", lines.size(),
              bytes, entries, median, 1e6 * median / static_cast<double>(bytes), seconds.front(), runs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace selfdoc;
  if (argc < 2 || (std::string(argv[1]) == "--dictionary" && argc < 3)) {
    std::fprintf(stderr, "usage: pack_bench MANUSCRIPT [RUNS]\n       pack_bench --dictionary TEXT [RUNS]\n");
    return 2;
  }
  if (std::string(argv[1]) == "--dictionary") return DictionaryOnly(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::vector<double> seconds;
  authoring::CompileResult compiled;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const authoring::ReadResult read = authoring::ReadManuscript(source, argv[1]);
    if (!read.manuscript) {
      std::fprintf(stderr, "%s\n", authoring::FormatDiagnostic(argv[1], read.error).c_str());
      return 1;
    }
    compiled = authoring::Compile(*read.manuscript);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!compiled.blocks) {
      std::fprintf(stderr, "%s\n", authoring::FormatDiagnostic(argv[1], compiled.error).c_str());
      return 1;
    }
  }
  std::sort(seconds.begin(), seconds.end());
  const LoadResult loaded = Document::Load(*compiled.blocks);
  const Document& d = *loaded.document;
  const LineDecoder decoder(d);
  std::string text;
  for (int n = 1; n <= d.lineCount(); ++n) {
    text += decoder.FetchLine(n, false).str();
    text += '\n';
  }
  const std::size_t packed = d.blocks().volume1Used + d.blocks().volume2Used;
  std::printf("%d lines, %zu bytes of text (%zu stored unpacked)\n", d.lineCount(), text.size(), compiled.unpackedBytes);
  std::printf("read and compile: %.3f s median, %.3f s best of %d\n", seconds[seconds.size() / 2], seconds.front(), runs);
  std::printf("packed: %zu bytes (%.1f%% of unpacked); volume 1 %zu, volume 2 %zu of %zu each\n", packed,
              100.0 * static_cast<double>(packed) / static_cast<double>(compiled.unpackedBytes), d.blocks().volume1Used,
              d.blocks().volume2Used, layout::kVolumeSize);
  std::printf("zlib -9 of the decoded text: %zu bytes (gzip -9: %zu)\n", Zlib9(text), Zlib9(text) + 18);
  return 0;
}
