// A version-2 document of a large manuscript from make_large_manuscript.py,
// made without the authoring tool: @section:N as a section at level N, {1}
// and {/1} as their bytes, @wide lines as they are.
// For the large-document benchmarks where the tool cannot write version 2;
// it reads only what that script writes. Measures nothing itself.
//
//   make_v2_document VIEWER MANUSCRIPT OUTPUT
// VIEWER is the viewer runtime without a document (selfdoc-viewer).

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/document_content.h"
#include "document/document.h"
#include "document/line_decoder.h"
#include "document/line_decoder.h"
#include "document/payload.h"
#include "document/payload_v2.h"
#include "platform/host/posix_random_access_file.h"

namespace {

void Replace(std::string& line, const std::string& from, char to) {
  for (std::size_t at; (at = line.find(from)) != std::string::npos;) line.replace(at, from.size(), 1, to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_v2_document VIEWER MANUSCRIPT OUTPUT\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  selfdoc::DocumentContent content;
  std::ifstream in(argv[2], std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("@title ", 0) == 0) {
      content.title = line.substr(7);
    } else if (line.rfind("@section:", 0) == 0 && line.size() > 11) {
      content.menuEntries.push_back({line.substr(11), std::clamp(line[9] - '0', 1, 6)});
      content.sectionStarts.push_back(static_cast<int>(content.lines.size()) + 1);
    } else if (line == "@body" || line == "@wide") {
      continue;
    } else {
      Replace(line, "{1}", '\x06');
      Replace(line, "{/1}", '\x05');
      content.lines.Add(line);
    }
  }
  if (const auto over = selfdoc::CheckContentLimits(content)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], over->c_str());
    return 1;
  }
  const std::vector<std::uint8_t> payload = selfdoc::EncodePayloadV2(content);
  std::ifstream viewer(argv[1], std::ios::binary);
  std::vector<char> program((std::istreambuf_iterator<char>(viewer)), std::istreambuf_iterator<char>());
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(program.data(), static_cast<std::streamsize>(program.size()));
  out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
  out.close();
  if (!out || program.empty()) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  chmod(argv[3], 0755);
  // Read back as the viewer reads it.
  const selfdoc::LoadResult loaded = selfdoc::LoadPayloadFromFile(argv[3], selfdoc::OpenRandomAccessFile);
  if (!loaded.document) {
    std::fprintf(stderr, "%s does not load: %s\n", argv[3], loaded.error.c_str());
    return 1;
  }
  const selfdoc::Document& d = *loaded.document;
  if (d.lineCount() != static_cast<int>(content.lines.size()) || d.sectionCount() != static_cast<int>(content.sectionStarts.size())) {
    std::fprintf(stderr, "%s loads with %d lines and %d sections\n", argv[3], d.lineCount(), d.sectionCount());
    return 1;
  }
  const selfdoc::LineDecoder decoder(d);
  for (const int n : {1, d.lineCount()}) {
    if (n >= 1 && decoder.FetchLine(n, false).str().empty() != content.lines[static_cast<std::size_t>(n - 1)].empty()) {
      std::fprintf(stderr, "%s: line %d does not read back\n", argv[3], n);
      return 1;
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %zu lines, %zu sections, payload %zu bytes, in %.0f ms\n", argv[3], content.lines.size(),
              content.sectionStarts.size(), payload.size(), ms);
  return 0;
}
