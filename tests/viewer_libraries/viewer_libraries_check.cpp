// The libraries a viewer links beside zlib, checked on the viewer's own
// target (under qemu-user or Wine in the tests of the build that made them):
// zstd decompresses what Debian's zstd compressed, whole and in a stream, and
// refuses a damaged frame; utf8proc measures widths, joins clusters and folds
// case as its tables say. A plain program (a cross build has no test
// framework): each check says what failed, and the last line counts them.
//
// Run as `viewer_libraries_check [SCRATCH_DIR] ORIGINAL COMPRESSED...`: every
// COMPRESSED file is a zstd frame of ORIGINAL. (A leading folder, which the
// Wine runner hands every program, is not used.)

#include <utf8proc.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

bool ReadFile(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[8192];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  return true;
}

bool IsFolder(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return true;  // a folder does not open as a file on Windows
  char byte;
  const bool readable = std::fread(&byte, 1, 1, file) == 1 || std::feof(file) != 0;
  std::fclose(file);
  return !readable;  // on Linux it opens, and reading it fails
}

// The frame decompressed in one call, into a buffer of the size it declares.
std::string DecompressWhole(const std::string& frame, std::string& error) {
  const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) {
    error = "no content size in the frame";
    return {};
  }
  std::string out(static_cast<std::size_t>(size), '\0');
  const std::size_t made = ZSTD_decompress(out.data(), out.size(), frame.data(), frame.size());
  if (ZSTD_isError(made) != 0) {
    error = ZSTD_getErrorName(made);
    return {};
  }
  out.resize(made);
  return out;
}

// The frame decompressed as a stream, a few bytes in and out at a time.
std::string DecompressStreaming(const std::string& frame, std::string& error) {
  ZSTD_DStream* stream = ZSTD_createDStream();
  std::string out;
  char buffer[1000];
  std::size_t offset = 0;
  std::size_t last = 1;
  while (offset < frame.size() && error.empty()) {
    ZSTD_inBuffer in{frame.data() + offset, std::min<std::size_t>(777, frame.size() - offset), 0};
    while (in.pos < in.size && error.empty()) {
      ZSTD_outBuffer chunk{buffer, sizeof buffer, 0};
      last = ZSTD_decompressStream(stream, &chunk, &in);
      if (ZSTD_isError(last) != 0) error = ZSTD_getErrorName(last);
      out.append(buffer, chunk.pos);
    }
    offset += in.size;
  }
  // What is left in the stream's window once the input is all in.
  while (error.empty() && last != 0) {
    ZSTD_inBuffer in{nullptr, 0, 0};
    ZSTD_outBuffer chunk{buffer, sizeof buffer, 0};
    last = ZSTD_decompressStream(stream, &chunk, &in);
    if (ZSTD_isError(last) != 0) error = ZSTD_getErrorName(last);
    out.append(buffer, chunk.pos);
    if (chunk.pos == 0 && last != 0 && error.empty()) error = "the frame ends early";
  }
  ZSTD_freeDStream(stream);
  return out;
}

void CheckFrame(const std::string& original, const std::string& frame, const std::string& name) {
  std::string error;
  const bool whole = DecompressWhole(frame, error) == original;
  Check(whole && error.empty(), name + ": decompressed whole " + error);
  error.clear();
  const bool streamed = DecompressStreaming(frame, error) == original;
  Check(streamed && error.empty(), name + ": decompressed as a stream " + error);
  // A byte changed inside the compressed data: the frame's content checksum
  // (or its entropy coding) must catch it.
  std::string damaged = frame;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x20);
  error.clear();
  DecompressWhole(damaged, error);
  Check(!error.empty(), name + ": a damaged frame is refused");
}

void CheckZstd(int argc, char** argv) {
  int first = 1;
  if (argc > 3 && IsFolder(argv[first])) ++first;
  std::string original;
  Check(argc - first >= 2, "an original and at least one frame are given");
  if (argc - first < 2) return;
  Check(ReadFile(argv[first], original) && !original.empty(), std::string("read ") + argv[first]);
  for (int i = first + 1; i < argc; ++i) {
    std::string frame;
    const bool read = ReadFile(argv[i], frame) && frame.size() > 8;
    Check(read, std::string("read ") + argv[i]);
    if (read) CheckFrame(original, frame, argv[i]);
  }
  Check(ZSTD_versionNumber() >= 10400, "zstd is 1.4 or later: " + std::string(ZSTD_versionString()));
}

int Width(utf8proc_int32_t c) { return utf8proc_charwidth(c); }

// Whether a cluster boundary falls between each pair of code points.
std::vector<bool> Breaks(const std::vector<utf8proc_int32_t>& points) {
  std::vector<bool> breaks;
  utf8proc_int32_t state = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    breaks.push_back(utf8proc_grapheme_break_stateful(points[i - 1], points[i], &state));
  }
  return breaks;
}

std::string Folded(const std::string& text) {
  utf8proc_uint8_t* out = nullptr;
  const auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.c_str()), 0, &out,
                              static_cast<utf8proc_option_t>(UTF8PROC_NULLTERM | UTF8PROC_STABLE | UTF8PROC_CASEFOLD));
  std::string folded = n < 0 ? std::string("<") + utf8proc_errmsg(n) + ">" : std::string(reinterpret_cast<char*>(out));
  std::free(out);
  return folded;
}

void CheckUtf8proc() {
  const struct {
    utf8proc_int32_t c;
    int width;
    const char* what;
  } widths[] = {
      {'A', 1, "A"},
      {0x00E9, 1, "e with acute"},
      {0x0301, 0, "a combining acute accent"},
      {0x6E2C, 2, "a CJK ideograph"},
      {0xFF21, 2, "a fullwidth letter"},
      {0x1F3C1, 2, "an emoji (chequered flag)"},
      {0x200B, 0, "a zero-width space"},
      {0x2551, 1, "a box-drawing line"},
  };
  for (const auto& w : widths) {
    Check(Width(w.c) == w.width, std::string(w.what) + " is " + std::to_string(w.width) + " wide, not " +
                                     std::to_string(Width(w.c)));
  }
  Check(utf8proc_category(0x0301) == UTF8PROC_CATEGORY_MN, "U+0301 is a non-spacing mark");
  Check(Breaks({'a', 'b'}) == std::vector<bool>{true}, "two letters are two clusters");
  Check(Breaks({'e', 0x0301, 'x'}) == std::vector<bool>{false, true}, "an accent joins its letter");
  // A family: man, ZWJ, woman, ZWJ, girl is one cluster.
  Check(Breaks({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467}) == std::vector<bool>{false, false, false, false},
        "a ZWJ sequence is one cluster");
  // Two regional indicators make a flag; a third starts the next.
  Check(Breaks({0x1F1E9, 0x1F1EA, 0x1F1EB}) == std::vector<bool>{false, true}, "flags pair regional indicators");
  Check(Folded("Stra\xC3\x9F" "e \xCE\xA3\xCE\x91\xCE\xA3") == "strasse \xCF\x83\xCE\xB1\xCF\x83",
        "case folding: " + Folded("Stra\xC3\x9F" "e \xCE\xA3\xCE\x91\xCE\xA3"));
  Check(utf8proc_tolower(0x1E9E) == 0xDF, "capital sharp s lowers to sharp s");
  Check(std::atoi(utf8proc_unicode_version()) >= 15, std::string("Unicode 15 or later: ") + utf8proc_unicode_version());
}

}  // namespace

int main(int argc, char** argv) {
  CheckZstd(argc, argv);
  CheckUtf8proc();
  std::printf("zstd %s, utf8proc %s (Unicode %s): %d passed, %d failed\n", ZSTD_versionString(), utf8proc_version(),
              utf8proc_unicode_version(), passed, failed);
  return failed == 0 ? 0 : 1;
}
