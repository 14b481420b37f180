// Text that code page 437 cannot hold: written as payload version 2 in
// UTF-8, every character as written, read back by dump as it went in; text
// that it can hold stays the classic payload, byte for byte.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "document/line_decoder.h"
#include "document/payload.h"
#include "document/payload_v2.h"
#include "selfdoc/compile/payload_bytes.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "selfdoc/manuscript_source.h"
#include "selfdoc/readback/checker.h"
#include "selfdoc/readback/decompiler.h"
#include "selfdoc/readback/warnings.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

// Compiles short manuscripts in memory and checks the stored text and the messages about
// characters outside code page 437. CompileText keeps the result together with what was written to
// the error stream; Loaded turns a result into a Document, and StoredBytes reads a line's raw
// bytes from that. The parameterised tests put each text through compiling, dumping and the
// classic refusal, and the tests after them cover the choice of format and encoding, positions,
// widths and malformed bytes. A refused compile leaves the result empty, so a test asserts it
// before it calls Loaded.
struct Compiled {
  std::optional<CompileResult> result;
  std::string err;
};

// The source is named book.txt here, which is why the expected messages begin with that name. With
// kAuto the text itself decides between version 1 and version 2.
Compiled CompileText(const std::string& text, FormatChoice format = FormatChoice::kAuto) {
  const ManuscriptSource source{"book.txt", SourceForm::kManuscript, format};
  std::ostringstream err;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // The members of a braced list are initialised from left to right, so err.str() is read after
  // CompileSource has written its messages. With the two the other way round, err would be empty.
  Compiled compiled{CompileSource(source, bytes, err), err.str()};
  return compiled;
}

Document Loaded(const CompileResult& compiled) {
  LoadResult loaded = LoadCompiled(compiled);
  EXPECT_TRUE(loaded.document) << loaded.error;
  return std::move(*loaded.document);
}

// Line n's stored bytes, read through Document::Line up to its carriage return.
std::string StoredBytes(const Document& d, int n) {
  // The index starts at line.start, not at 0. The loop has no other end than the carriage return,
  // so n must be a line that exists.
  const StoredLine line = d.Line(n);
  std::string bytes;
  for (std::size_t i = line.start; line.bytes.ByteAt(i) != line_format::kCarriageReturn; ++i) {
    bytes.push_back(static_cast<char>(line.bytes.ByteAt(i)));
  }
  return bytes;
}

struct Utf8Case {
  const char* name;
  std::string text;
  std::string firstCharacter;  // the first one outside code page 437, as check names it
  // Counted from 1 in characters, not bytes: in "Don’t" the apostrophe is at 4. It holds for the
  // text at the start of a line; after "@title " the column is a different one.
  int column;                  // its column in the text line
};

class Utf8Text : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Text, IsWrittenAsVersion2InUtf8AsWritten) {
  const Utf8Case& c = GetParam();
  const Compiled compiled = CompileText("@title " + c.text + "\n@info " + c.text + "\n@body\n@section " + c.text + "\n" +
                                        c.text + "\n{1}" + c.text + "{/1}\n");
  ASSERT_TRUE(compiled.result) << compiled.err;
  EXPECT_EQ(compiled.result->formatVersion, 2);
  ASSERT_FALSE(compiled.result->versionReasons.empty());
  // rfind with position 0 matches only at the start, so this is a prefix test. The prefix stops
  // after the line number because the column is shifted by "@title " and more places may follow.
  EXPECT_EQ(compiled.result->versionReasons.front().rfind("text outside code page 437 (stored as UTF-8): " +
                                                              c.firstCharacter + " at book.txt:1:",
                                                          0),
            0u)
      << compiled.result->versionReasons.front();
  const Document d = Loaded(*compiled.result);
  EXPECT_EQ(d.encoding(), TextEncoding::kUtf8);
  EXPECT_EQ(d.title(), c.text);
  EXPECT_EQ(d.infoLine(1), c.text);
  EXPECT_EQ(d.menuEntry(1), c.text);
  EXPECT_EQ(StoredBytes(d, 1), c.text);
  // {1} and {/1} are stored as the single bytes 0x06 and 0x05, also around UTF-8 text.
  EXPECT_EQ(StoredBytes(d, 2), "\x06" + c.text + "\x05");
  EXPECT_EQ(std::string(LineDecoder(d).FetchLine(1, true)), c.text);
  EXPECT_EQ(StoredLineText(d, 2), "\x06" + c.text + "\x05");
}

TEST_P(Utf8Text, DumpGivesTheTextBackAndBuildsTheSamePayload) {
  const Utf8Case& c = GetParam();
  // {#200} gives a character by its code page 437 number, 200 being ╚, inside a document whose
  // text is UTF-8.
  const Compiled first = CompileText("@title " + c.text + "\n@body\n@section:1 " + c.text + "\n{link 1}" + c.text +
                                     "{/link} {2}{#200}{/2}\n");
  ASSERT_TRUE(first.result) << first.err;
  const DecompileResult dumped = Decompile(Loaded(*first.result));
  ASSERT_TRUE(dumped.manuscript) << dumped.error;
  // The dump writes {#200} as the character itself, E2 95 9A in UTF-8, so it need not repeat the
  // source word for word. What must match is the payload built from it, compared below.
  EXPECT_NE(dumped.manuscript->find("\n{link 1}" + c.text + "{/link} {2}\xE2\x95\x9A{/2}\n"), std::string::npos)
      << *dumped.manuscript;
  const Compiled again = CompileText(*dumped.manuscript);
  ASSERT_TRUE(again.result) << again.err;
  EXPECT_EQ(PayloadBytes(*again.result), PayloadBytes(*first.result));
}

TEST_P(Utf8Text, Format1RefusesItAtItsCharacter) {
  const Utf8Case& c = GetParam();
  const Compiled compiled = CompileText("@body\nok\n" + c.text + "\n", FormatChoice::kClassic);
  EXPECT_FALSE(compiled.result);
  EXPECT_EQ(compiled.err, "book.txt:3:" + std::to_string(c.column) + ": character " + c.firstCharacter +
                              " is not in code page 437\n");
}

// The texts hold characters of two, three and four UTF-8 bytes, so a column counted in bytes would
// show. In the first case 17 ASCII characters stand before 測, hence column 18. The case's name
// becomes part of the test's name and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Text,
    ::testing::Values(Utf8Case{"Cjk", "new URL('https://測試')", "測 (U+6E2C)", 18},
                      Utf8Case{"Symbols", "XHTML™ ≠ ☃", "™ (U+2122)", 6},
                      Utf8Case{"Emoji", "🏁 Basic execution", "🏁 (U+1F3C1)", 1},
                      Utf8Case{"HindiWithCombiningMarks", "हिन्दी में लिखा गया वाक्य", "ह (U+0939)", 1},
                      Utf8Case{"Apostrophe", "Don’t", "’ (U+2019)", 4},
                      Utf8Case{"Russian", "Привет, мир", "П (U+041F)", 1},
                      Utf8Case{"Greek", "Καλημέρα κόσμε", "Κ (U+039A)", 1}),
    [](const ::testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.name); });

TEST(Utf8TextChoice, TextAllInCodePage437StaysTheClassicPayloadByteForByte) {
  const std::string text = "@title Zürich\n@body\n@section Größe\nÇa ░▒▓ ♫ ½ {1}ß{/1}\n";
  const Compiled compiled = CompileText(text);
  ASSERT_TRUE(compiled.result) << compiled.err;
  EXPECT_EQ(compiled.result->formatVersion, 1);
  const ReadResult read = ReadManuscript(text, "book.txt");
  ASSERT_TRUE(read.manuscript);
  // The payload chosen by kAuto is compared with that of Compile called directly on the
  // manuscript, so the automatic choice may not change a single byte of a classic document.
  EXPECT_EQ(PayloadBytes(*compiled.result), PayloadBytes(Compile(*read.manuscript)));
  // Ç is 0x80 and ß is 0xE1. The "a" is spelled \x61 because a plain a after \x80 would be taken
  // as one more hexadecimal digit of the escape.
  EXPECT_EQ(StoredBytes(Loaded(*compiled.result), 1), "\x80\x61 \xB0\xB1\xB2 \x0E \xAB \x06\xE1\x05");
}

// Version and encoding are separate choices: asking for version 2 does not bring UTF-8 with it.
// The ü stays the one byte 0x81 because the whole text fits code page 437.
TEST(Utf8TextChoice, Format2OfCodePage437TextKeepsCodePage437) {
  const Compiled compiled = CompileText("@body\nZürich\n", FormatChoice::kVersion2);
  ASSERT_TRUE(compiled.result) << compiled.err;
  const Document d = Loaded(*compiled.result);
  EXPECT_EQ(d.formatVersion(), 2);
  EXPECT_EQ(d.encoding(), TextEncoding::kCp437);
  EXPECT_EQ(StoredBytes(d, 1), "Z\x81rich");
}

TEST(Utf8TextChoice, Format2OfOtherTextIsUtf8AndSaysWhy) {
  const Compiled compiled = CompileText("@body\nDon’t\n", FormatChoice::kVersion2);
  ASSERT_TRUE(compiled.result) << compiled.err;
  EXPECT_EQ(Loaded(*compiled.result).encoding(), TextEncoding::kUtf8);
  EXPECT_EQ(compiled.result->versionReasons,
            std::vector<std::string>{"text outside code page 437 (stored as UTF-8): ’ (U+2019) at book.txt:2:4"});
}

TEST(Utf8TextChoice, CheckNamesTheFirstFewCharactersAndHowManyLinesMore) {
  const Compiled compiled = CompileText("@body\na ’\nb ™\nc ☃\nd ≠\ne ≠\n");
  ASSERT_TRUE(compiled.result) << compiled.err;
  EXPECT_EQ(compiled.result->versionReasons.front(),
            "text outside code page 437 (stored as UTF-8): ’ (U+2019) at book.txt:2:3, ™ (U+2122) at book.txt:3:3, "
            "☃ (U+2603) at book.txt:4:3 and 2 more lines");
}

TEST(Utf8TextChoice, MalformedUtf8IsRefusedAtItsLineAndColumnInEitherVersion) {
  for (const FormatChoice format : {FormatChoice::kAuto, FormatChoice::kClassic, FormatChoice::kVersion2}) {
    // The literal is split after \xFF because the c would otherwise be read as part of the escape.
    // The bad byte, 255, follows "ab" and so stands at column 3.
    const Compiled compiled = CompileText("@body\nDon’t\nab\xFF" "c\n", format);
    EXPECT_FALSE(compiled.result);
    const std::string expected = format == FormatChoice::kClassic
                                     ? "book.txt:2:4: character ’ (U+2019) is not in code page 437\n"
                                       "book.txt:3:3: malformed UTF-8 (byte 255)\n"
                                     : "book.txt:3:3: malformed UTF-8 (byte 255)\n";
    EXPECT_EQ(compiled.err, expected);
  }
}

TEST(Utf8TextChoice, LinksCountACharacterAsOneColumn) {
  const Compiled compiled = CompileText("@body\n@section A\n測試 {link 1}Größe™{/link}\n");
  ASSERT_TRUE(compiled.result) << compiled.err;
  const Document d = Loaded(*compiled.result);
  ASSERT_EQ(d.links().size(), 1u);
  // 測試 and the blank take columns 1 to 3, so the link starts at 4. Its text "Größe™" is six
  // characters and ends at 9, both ends included; counted in bytes it would start at 8.
  EXPECT_EQ(d.links()[0].firstColumn, 4);
  EXPECT_EQ(d.links()[0].lastColumn, 9);
}

TEST(Utf8TextChoice, AClassicMarkerBeyondAsciiIsWarnedOfAndAUtf8OneIsNot) {
  const Compiled classic = CompileText("@body\n[X:cat ~/Zürich/u.sh]run\n");
  ASSERT_TRUE(classic.result) << classic.err;
  EXPECT_NE(classic.err.find("book.txt:2: warning: the program marker's command holds ü, beyond ASCII"), std::string::npos)
      << classic.err;
  const std::vector<Warning> warnings = DocumentWarnings(Loaded(*classic.result));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].line, 1);
  // The added ™ moves the whole document to UTF-8, and the ü in the command then no longer draws a
  // warning from the build or from DocumentWarnings.
  const Compiled utf8 = CompileText("@body\n[X:cat ~/Zürich/u™.sh]run\n");
  ASSERT_TRUE(utf8.result) << utf8.err;
  EXPECT_EQ(utf8.err, "");
  EXPECT_TRUE(DocumentWarnings(Loaded(*utf8.result)).empty());
}

TEST(Utf8TextChoice, AWideLineIsCountedByCharactersNotBytes) {
  std::string narrow;  // 77 characters, 147 bytes
  // Each piece is 7 characters but 13 bytes. Eleven of them make 77 columns, which fit the
  // 80-column screen, and twice that makes the 154 columns named in the warning below.
  for (int i = 0; i < 11; ++i) narrow += "Привет ";
  const Compiled fits = CompileText("@body\n" + narrow + "\n");
  ASSERT_TRUE(fits.result) << fits.err;
  EXPECT_EQ(fits.err, "");
  const Compiled wide = CompileText("@body\n" + narrow + narrow + "\n");
  ASSERT_TRUE(wide.result) << wide.err;
  EXPECT_NE(wide.err.find("up to 154 columns"), std::string::npos) << wide.err;
}

TEST(Utf8TextChoice, CheckOfABoundDocumentNamesTextThatIsNotUtf8) {
  // The content is filled in by hand because the compiler refuses malformed UTF-8. Loading accepts
  // such a payload, and it is CheckDocument that names the places.
  DocumentContent content;
  content.encoding = TextEncoding::kUtf8;
  content.title = "T\xE2\x84";  // cut inside ™
  content.lines.Add("Don’t");
  content.lines.Add("ab\xFF");
  const std::vector<std::uint8_t> payload = EncodePayloadV2(content);
  LoadResult loaded = LoadPayload(payload);
  ASSERT_TRUE(loaded.document) << loaded.error;
  EXPECT_EQ(CheckDocument(*loaded.document),
            (std::vector<std::string>{"the title is not UTF-8 from its byte 2 on; the viewer shows U+FFFD there",
                                      "line 2 is not UTF-8 from its byte 3 on; the viewer shows U+FFFD there"}));
  // The same bytes marked as code page 437 give no complaint, since there every byte stands for a
  // character of its own.
  content.encoding = TextEncoding::kCp437;
  LoadResult classic = LoadPayload(EncodePayloadV2(content));
  ASSERT_TRUE(classic.document) << classic.error;
  EXPECT_TRUE(CheckDocument(*classic.document).empty());
}

}  // namespace
}  // namespace selfdoc::authoring
