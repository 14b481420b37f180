// A version-2 document at its largest: the most lines and the most text it
// holds go through the writer and the loader, and one more is refused. Each
// takes a few seconds and some hundreds of megabytes: left out under the
// sanitizers, whose builds run every other test of the format.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "document/payload.h"
#include "document/payload_v2.h"
#include "support/version2_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro of its own for the address sanitizer, while Clang answers through
// __has_feature. That call sits in a nested #if because a preprocessor without __has_feature could
// not parse it in the same condition.
#define SELFDOC_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SELFDOC_UNDER_SANITIZER 1
#endif
#endif

namespace selfdoc {
namespace {

bool UnderSanitizer() {
#ifdef SELFDOC_UNDER_SANITIZER
  return true;
#else
  return false;
#endif
}

// Counts bytes up to the carriage return that ends a stored line. The scan has no other bound, so
// n must name a place where such a byte follows.
std::size_t Length(const Document& d, int n) {
  const StoredLine line = d.Line(n);
  std::size_t p = line.start;
  while (line.bytes.ByteAt(p) != '\r') ++p;
  return p - line.start;
}

TEST(PayloadV2Largest, TheMostLinesRoundTripAndOneMoreIsRefused) {
  if (UnderSanitizer()) GTEST_SKIP() << "a few hundred megabytes, too slow under the sanitizers";
  DocumentContent c;
  const auto most = static_cast<std::size_t>(v2::kMaxStoredLines);
  // Room for the extra line added at the end. The text needs about one and a half bytes a line:
  // two for "e" with its carriage return, one for an empty line.
  c.lines.Reserve(most + 1, 2 * most + 8);
  for (std::size_t i = 0; i < most; ++i) c.lines.Add(i % 2 == 0 ? "e" : "");
  ASSERT_EQ(CheckContentLimits(c), std::nullopt);
  {
    // The inner scope releases the loaded document before the refusal is tried; d refers into
    // loaded and must not outlive it.
    const LoadResult loaded = LoadPayload(EncodePayloadV2(c));
    ASSERT_TRUE(loaded.document) << loaded.error;
    const Document& d = *loaded.document;
    ASSERT_EQ(d.lineCount(), static_cast<int>(most));
    std::size_t letters = 0;
    for (int n = 1; n <= d.lineCount(); ++n) letters += Length(d, n);
    EXPECT_EQ(letters, most / 2) << "every line read back, from every block";
    EXPECT_EQ(Length(d, d.lineCount() - 1), 1u);
    EXPECT_EQ(Length(d, d.lineCount()), 0u);
  }
  // An empty line adds one byte to some 25 million, far below the text limit, so the line count
  // alone goes over.
  c.lines.Add("");
  const std::optional<std::string> over = CheckContentLimits(c);
  ASSERT_TRUE(over);
  EXPECT_NE(over->find("it has 16777217 lines"), std::string::npos) << *over;
}

TEST(PayloadV2Largest, TheMostTextRoundTripsAndOneByteMoreIsRefused) {
  if (UnderSanitizer()) GTEST_SKIP() << "a few hundred megabytes, too slow under the sanitizers";
  // 4,096 lines of 65,535 bytes and their carriage returns: 256 MiB.
  DocumentContent c;
  const std::size_t lines = static_cast<std::size_t>(v2::kMaxTextBytes / v2::kMaxLineBytes);
  c.lines.Reserve(lines + 1, static_cast<std::size_t>(v2::kMaxTextBytes) + 1);
  std::string line(v2::kMaxLineBytes - 1, 'a');
  for (std::size_t i = 0; i < lines; ++i) {
    line[i % line.size()] = static_cast<char>('b' + i % 20);
    c.lines.Add(line);
  }
  ASSERT_EQ(c.lines.bytes().size(), v2::kMaxTextBytes);
  ASSERT_EQ(CheckContentLimits(c), std::nullopt);
  {
    const LoadResult loaded = LoadPayload(EncodePayloadV2(c));
    ASSERT_TRUE(loaded.document) << loaded.error;
    const Document& d = *loaded.document;
    ASSERT_EQ(d.lineCount(), static_cast<int>(lines));
    for (const int n : {1, 2, 3, 4, 2047, 4095, 4096}) {
      const StoredLine stored = d.Line(n);
      EXPECT_EQ(Length(d, n), v2::kMaxLineBytes - 1) << n;
      EXPECT_EQ(stored.bytes.ByteAt(stored.start + static_cast<std::size_t>(n - 1) % line.size()),
                'b' + (n - 1) % 20)
          << n;
    }
  }
  // The empty line still costs its carriage return: 268435456 + 1 bytes.
  c.lines.Add("");
  const std::optional<std::string> over = CheckContentLimits(c);
  ASSERT_TRUE(over);
  EXPECT_NE(over->find("its text is 268435457 bytes"), std::string::npos) << *over;
}

}  // namespace
}  // namespace selfdoc
