// A UTF-8 document's text out of the viewer: send to file in UTF-8 whatever
// the locale, plain output in printable ASCII outside a UTF-8 locale, and
// the printer in code page 437 with the characters it lacks in ASCII.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_content.h"
#include "output/manuscript_text.h"
#include "output/unicode_output.h"
#include "output_fixture.h"
#include "platform/host/posix_printer.h"
#include "support/temp_dir.h"
#include "support/version2_fixture.h"

namespace selfdoc {
namespace {

using testing::OutputHarness;

struct Transliterated {
  std::string text;
  std::string ascii;
  std::string printer;  // code page 437
};

TEST(UnicodeOutput, CharactersOutsideTheTargetAreTakenApartOrQuestionMarks) {
  const std::vector<Transliterated> cases = {
      {"plain text", "plain text", "plain text"},
      {"café", "cafe", "caf\x82"},
      {"cafe\u0301", "cafe", "caf\x82"},        // a letter and its mark: the composed letter
      {"Zürich", "Zurich", "Z\x81rich"},
      {"ŝ ő", "s o", "s o"},                    // not in code page 437: the accent goes
      {"ﬁne", "fine", "fine"},                  // a ligature is its letters
      {"XHTML™", "XHTMLTM", "XHTMLTM"},
      {"a ≠ b ☃", "a ? b ?", "a ? b ?"},
      {"Σ", "?", "\xE4"},                       // the code page has Σ
      {"╔═╗", "???", "\xC9\xCD\xBB"},
      {"Straße", "Stra?e", "Stra\xE1" "e"},     // ß is code page 437's E1h, and no ASCII
      {"測試", "??", "??"},                     // a wide character once
      {"👨\u200D👩\u200D👧 x", "? x", "? x"},    // an emoji sequence once
      {"🇫🇷", "?", "?"},
      {"a\u200Bb", "ab", "ab"},                 // a zero-width space goes
  };
  for (const Transliterated& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AsciiTransliteration(c.text), c.ascii);
    EXPECT_EQ(Cp437ForPrinter(c.text), c.printer);
  }
}

TEST(UnicodeOutput, ThePrintersControlBytesStayAsTheyAre) {
  EXPECT_EQ(Cp437ForPrinter("\x06" "é\x05\t測\r"), "\x06\x82\x05\t?\r");
}

// A UTF-8 document: an emphasised word, characters in and out of code page
// 437, a wide one, a line for the screen only.
Document Utf8Document() {
  DocumentContent content;
  content.title = "Unicode";
  content.encoding = TextEncoding::kUtf8;
  content.storedOutputPermission = 2;
  content.lines.Add("Zürich \x06测试\x05 ok");
  content.lines.Add("XHTML™ ≠ ☃");
  content.lines.Add("-C-screen");
  content.lines.Add("cafe\u0301");
  return fixtures::BuildVersion2(content);
}

const std::string kUtf8Run = "\r\n\r\nZürich <测试> ok\r\nXHTML™ ≠ ☃\r\ncafe\u0301\r\n";

TEST(Utf8Output, SendToFileWritesUtf8InAndOutOfAUtf8Locale) {
  for (const bool utf8Locale : {true, false}) {
    SCOPED_TRACE(utf8Locale ? "UTF-8 locale" : "another locale");
    OutputHarness h(Utf8Document());
    h.scripted.environment.utf8Locale = utf8Locale;
    h.Key('T').Key('W').Text("out.txt").Enter();
    h.scripted.keys.PushPause();
    h.Dispatch();
    EXPECT_EQ(h.scripted.files.Content("/out.txt"), kUtf8Run);
  }
}

TEST(Utf8Output, PlainOutputIsUtf8InAUtf8LocaleAndPrintableAsciiOutsideOne) {
  const Document document = Utf8Document();
  const auto text = [&](bool utf8) {
    std::string out;
    EXPECT_TRUE(WriteManuscriptText(document, {utf8, false}, [&](std::string_view piece) {
      out += piece;
      return true;
    }));
    return out;
  };
  EXPECT_EQ(text(true), "Zürich 测试 ok\nXHTML™ ≠ ☃\ncafe\u0301\n");
  EXPECT_EQ(text(false), "Zurich ?? ok\nXHTMLTM ? ?\ncafe\n");
}

TEST(Utf8Output, DamagedTextAndC1ControlsGoOutAsReplacementCharacters) {
  DocumentContent content;
  content.title = "Damaged";
  content.encoding = TextEncoding::kUtf8;
  content.storedOutputPermission = 2;
  content.lines.Add("a\xFF" "b\xC2\x9B" "c");
  const Document document = fixtures::BuildVersion2(content);
  std::string out;
  WriteManuscriptText(document, {true, false}, [&](std::string_view piece) {
    out += piece;
    return true;
  });
  EXPECT_EQ(out, "a\uFFFDb\uFFFDc\n");
}

TEST(Utf8Output, ThePrinterGetsCodePage437WithTheRestInAscii) {
  const testing::TempDir directory;
  const std::string path = directory / "printer.out";
  PosixPrinter printer(path, "");
  printer.Open();
  HarnessOptions options;
  options.hostPrinter = &printer;
  OutputHarness h(Utf8Document(), options);
  h.Key('P').Text("e").Text("w").Text("66").Enter().Text("N").Text("\r");
  h.scripted.keys.PushPause();
  h.Dispatch();
  const std::string printed = testing::ReadBytes(path);
  // The emphasis is the printer's code (ESC 4 and ESC 5 for the dot-matrix
  // family's italics), the text code page 437.
  EXPECT_NE(printed.find("Z\x81rich "), std::string::npos) << printed;
  EXPECT_NE(printed.find("??"), std::string::npos) << printed;
  EXPECT_NE(printed.find(" ok\r\nXHTMLTM ? ?\r\ncaf\x82\r\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("\xE6\xB5\x8B"), std::string::npos) << "no UTF-8 reaches the printer";
}

}  // namespace
}  // namespace selfdoc
