// P: the bytes a run sends to the printer, page by page; the questions, Esc,
// pauses and a printer that is not ready.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "output_fixture.h"
#include "platform/host/posix_printer.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::NumberedLines;
using testing::OutputHarness;
using testing::Shown;

// Compares the exact bytes that P produces with pages built by hand. A test queues its keys in an
// OutputHarness, calls Dispatch, and then reads what the scripted printer received, or what a
// PosixPrinter handed in through the options left on disk. Print queues the answers to the
// questions, while Header, Lines, Repeat and DotMatrixPrefix build the expected pages. For a
// normal range the header takes 6 lines and the text gets the page length less 12. A full page
// followed by another ends in a form feed, and the last one is filled with line ends up to the
// page length.
const std::string kEsc = "\x1B";
const std::string kCrLf = "\r\n";

// A count of zero or less gives an empty string, so a fill computed as page length minus used
// lines may come out as nothing.
std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The header of a page of a normal range: the number line and five empty lines.
std::string Header(int page) {
  // The padding shrinks as the number grows, which keeps the dot in column 74: page 1 gets 72
  // spaces, page 10 gets 71.
  const std::string number = std::to_string(page);
  return std::string(73 - number.size(), ' ') + number + "." + Repeat(kCrLf, 6);
}

std::string Lines(int first, int last) {
  std::string out;
  for (int n = first; n <= last; ++n) out += "Line " + std::to_string(n) + kCrLf;
  return out;
}

// The dot-matrix family's page-length prefix.
std::string DotMatrixPrefix(int pageLength) { return kEsc + "C" + std::string(1, static_cast<char>(pageLength)); }

// P, the family, the range, the page length, no pause, the box-drawing answer
// ("" leaves it); then no key waits while the run goes on.
void Print(OutputHarness& h, std::string_view family, std::string_view range, std::string_view pageLength,
           std::string_view altLines = "\r") {
  // The order must match the order of the questions, since each key simply answers whichever
  // question is open. Only the page length needs its own Enter here; the other answers are single
  // keys.
  h.Key('P').Text(family).Text(range).Text(pageLength).Enter().Text("N").Text(altLines);
  h.scripted.keys.PushPause();
}

// 60 lines at 54 to a page leave 6 for page 2, so the fill is 66 - 6 - 6 = 54 line ends. The
// answers are in lower case here and in capitals elsewhere; both are accepted.
TEST(PrintText, PageLength66FillsPagesOfFiftyFourLinesIntoAFile) {
  const testing::TempDir directory;
  const std::string path = directory / "printer.out";
  // Text already in the file must survive: the job is expected after it, not in its place.
  testing::WriteBytes(path, "earlier job\f");
  PosixPrinter printer(path, "");
  printer.Open();
  HarnessOptions options;
  options.hostPrinter = &printer;
  OutputHarness h(NumberedLines(60), options);
  Print(h, "e", "w", "66");
  h.Dispatch();
  EXPECT_EQ(testing::ReadBytes(path), "earlier job\f" + DotMatrixPrefix(66) + Header(1) + Lines(1, 54) + "\f" +
                                          Header(2) + Lines(55, 60) + Repeat(kCrLf, 66 - 6 - 6));
}

// The shortest page length accepted: 13 - 12 leaves one text line. The last page is 6 header
// lines, 1 text line and 6 line ends, which makes 13.
TEST(PrintText, PageLength13PrintsOneLinePerPage) {
  OutputHarness h(NumberedLines(3));
  Print(h, "E", "W", "13");
  h.Dispatch();
  EXPECT_EQ(h.scripted.printer.bytes, DotMatrixPrefix(13) + Header(1) + Lines(1, 1) + "\f" + Header(2) + Lines(2, 2) +
                                          "\f" + Header(3) + Lines(3, 3) + Repeat(kCrLf, 13 - 6 - 1));
}

TEST(PrintText, PageLengthsOutside13To199AskTheRangeAgain) {
  OutputHarness h(NumberedLines(3));
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  h.Key('P').Key('E').Key('W').Text("12").Enter();  // refused: the range question again
  h.Key('W').Text("200").Enter();
  h.Key('W').Text("x").Enter();  // not a number: back to 66
  h.Key('W').Text("13").Enter().Key('N').Key('N');
  h.scripted.keys.PushPause();
  h.Dispatch();
  // Counts how often the range question was on the status row: once at first, then once after each
  // of 12, 200 and x, which makes 4.
  const auto prompts = std::count_if(status.begin(), status.end(), [](const std::string& row) {
    return row.starts_with(" <W>hole manuscript");
  });
  EXPECT_EQ(prompts, 4);
  EXPECT_TRUE(Shown(status, " Printing page length: 12 "));
  EXPECT_TRUE(Shown(status, " Printing page length: 200 "));
  EXPECT_TRUE(Shown(status, " Printing page length: 66 "));
  EXPECT_EQ(h.scripted.printer.runs.size(), 1u);
  // Only the accepted length reaches the printer; the refused ones leave no prefix behind and
  // start no run of their own.
  EXPECT_EQ(h.scripted.printer.bytes.substr(0, 3), DotMatrixPrefix(13));
}

TEST(PrintText, AMarkedBlockHasTwoLineHeadersAndNoFill) {
  OutputHarness h(NumberedLines(60));
  h.Key('B').ExtendedKeys(scan::kDown, 2);  // lines 23..25
  Print(h, "E", "M", "13");
  h.Dispatch();
  EXPECT_EQ(h.scripted.printer.bytes, DotMatrixPrefix(13) + kCrLf + kCrLf + Lines(23, 23) + "\f" + kCrLf + kCrLf +
                                          Lines(24, 24) + "\f" + kCrLf + kCrLf + Lines(25, 25));
}

// Page 1 ends straight after "B", with no line end before the form feed, and "C" opens page 2. The
// last "~" finds "C" already on the page, so it breaks again, and its own line end then counts as
// the one line of page 3, leaving 66 - 6 - 1 to fill.
TEST(PrintText, TheHiddenCharacterEndsAPageWhereSomethingIsPrinted) {
  fixtures::FixtureDocument doc;
  doc.hiddenChar = '~';
  doc.AddLine("A");
  doc.AddLine("~");    // the line before the first section: nothing, an empty line
  doc.AddLine("B~C");  // a break in the middle of a line
  doc.AddLine("~");    // after a line on the page: a break
  doc.sections = {3};
  doc.menuEntries = {"One"};
  OutputHarness h(doc);
  Print(h, "E", "W", "66");
  h.Dispatch();
  EXPECT_EQ(h.scripted.printer.bytes, DotMatrixPrefix(66) + Header(1) + "A" + kCrLf + kCrLf + "B" + "\f" + Header(2) +
                                          "C" + kCrLf + "\f" + Header(3) + kCrLf + Repeat(kCrLf, 66 - 6 - 1));
}

// At length 13 "A" already fills page 1, so "~" comes first on page 2. A second break there would
// give a page holding only a header; instead the line prints as an empty one.
TEST(PrintText, TheHiddenCharacterAtTheTopOfAPageChangesNothing) {
  fixtures::FixtureDocument doc;
  doc.hiddenChar = '~';
  doc.AddLine("A");
  doc.AddLine("~");
  OutputHarness h(doc);
  Print(h, "E", "W", "13");
  h.Dispatch();
  EXPECT_EQ(h.scripted.printer.bytes,
            DotMatrixPrefix(13) + Header(1) + "A" + kCrLf + "\f" + Header(2) + kCrLf + Repeat(kCrLf, 13 - 6 - 1));
}

TEST(PrintText, AlternativeLineDrawingPrintsFramesPlainAndStaysInForce) {
  fixtures::FixtureDocument doc;
  doc.AddLine(fixtures::Code(0xC9) + fixtures::Code(0xCD) + fixtures::Code(0xBB) + fixtures::Code(0xC2));
  doc.AddLine(fixtures::Code(0xBA) + fixtures::Code(0xBA));
  doc.AddLine(fixtures::Code(0xC8) + fixtures::Code(0xCD) + fixtures::Code(0xBC));
  OutputHarness h(doc);
  // All three runs are queued before Dispatch, and the pause that ends each Print keeps the next
  // run's keys from being read and lost while the current one prints.
  Print(h, "E", "W", "13", "Y");
  Print(h, "E", "W", "13", "\r");  // Enter: the last answer
  Print(h, "E", "W", "13", "N");
  h.Dispatch();
  // Each of the three document lines stands on a page of its own, because length 13 leaves room
  // for one line.
  const auto page = [](const std::string& a, const std::string& b, const std::string& c) {
    return DotMatrixPrefix(13) + Header(1) + a + kCrLf + "\f" + Header(2) + b + kCrLf + "\f" + Header(3) + c + kCrLf +
           Repeat(kCrLf, 13 - 6 - 1);
  };
  // Stops the test here if a run is missing, since the checks below index into runs.
  ASSERT_EQ(h.scripted.printer.runs.size(), 3u);
  EXPECT_EQ(h.scripted.printer.runs[0], page("+-+\xC2", "||", "+-+")) << "0xC2 is printed as it is";
  EXPECT_EQ(h.scripted.printer.runs[1], h.scripted.printer.runs[0]);
  EXPECT_EQ(h.scripted.printer.runs[2], page("\xC9\xCD\xBB\xC2", "\xBA\xBA", "\xC8\xCD\xBC"));
}

TEST(PrintText, EachFamilySendsItsEmphasisCodes) {
  using namespace fixtures;
  fixtures::FixtureDocument doc;
  // The last two bytes are control characters outside the emphasis codes; both families are
  // expected to pass them on unchanged.
  doc.AddLine(kEmphasis1 + "b" + kControl5 + kEmphasis2 + "i" + kControl17 + kEmphasis3 + "u" + kControl4 + "\x1A\x7F");
  OutputHarness h(doc);
  Print(h, "H", "W", "13");
  Print(h, "E", "W", "72");
  h.Dispatch();
  ASSERT_EQ(h.scripted.printer.runs.size(), 2u);
  EXPECT_EQ(h.scripted.printer.runs[0], Header(1) + kEsc + "(s5Bb" + kEsc + "(s0B" + kEsc + "(s1Si" + kEsc + "(s0S" +
                                            kEsc + "&dDu" + kEsc + "&d@\x1A\x7F" + kCrLf + Repeat(kCrLf, 13 - 6 - 1))
      << "the laser family sends no page-length prefix";
  // The H in the prefix is the page length itself: 72 is the character code of 'H'. The one-byte
  // strings are given an explicit length because a zero byte would otherwise end the literal and
  // vanish from the expected text.
  EXPECT_EQ(h.scripted.printer.runs[1], kEsc + "CH" + Header(1) + kEsc + "Eb" + kEsc + "F" + kEsc + "4i" + kEsc + "5" +
                                            kEsc + "-" + std::string("\x01", 1) + "u" + kEsc + "-" +
                                            std::string("\x00", 1) + "\x1A\x7F" + kCrLf + Repeat(kCrLf, 72 - 6 - 1));
}

TEST(PrintText, EnterAtEveryQuestionPrintsTheSectionOnTheDotMatrixFamily) {
  fixtures::FixtureDocument doc = NumberedLines(100);
  doc.leftMargin = 1;
  doc.sections = {1, 30, 33};
  doc.menuEntries = {"One", "Two", "Three"};
  OutputHarness h(doc);
  h.Key('+');  // the window at line 30
  h.Key('P').Enter().Enter().Enter().Enter().Enter();
  h.scripted.keys.PushPause();
  h.Dispatch();
  EXPECT_EQ(h.scripted.printer.bytes, DotMatrixPrefix(66) + Header(1) + " Line 30\r\n Line 31\r\n Line 32\r\n" +
                                          Repeat(kCrLf, 66 - 6 - 3));
}

// With one line to a page, a counted screen-only line would push "Text" to page 2; it is expected
// on page 1.
TEST(PrintText, ScreenOnlyLinesAreLeftOutAndDoNotCount) {
  fixtures::FixtureDocument doc;
  doc.AddLine("-C-screen");
  doc.AddLine("Text");
  OutputHarness h(doc);
  Print(h, "E", "W", "13");
  h.Dispatch();
  EXPECT_EQ(h.scripted.printer.bytes, DotMatrixPrefix(13) + Header(1) + "Text" + kCrLf + Repeat(kCrLf, 6));
}

TEST(PrintText, NoAtContinueEndsTheRunAtThePageBreak) {
  OutputHarness h(NumberedLines(5));
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  // The first Y or N answers the pause question, the second the line-drawing question.
  h.Key('P').Key('E').Key('W').Text("13").Enter().Key('Y').Key('N');  // pause after each page
  // Each answer waits for its question: a key waiting while a page prints
  // would be read and thrown away.
  h.scripted.keys.PushPause();
  h.Enter();  // continue: the default Y
  h.scripted.keys.PushPause();
  h.Key('N');  // stop
  h.Dispatch();
  // The form feed goes out before the continue question, so after N page 2 is already ejected, and
  // no header of page 3 follows.
  EXPECT_EQ(h.scripted.printer.bytes,
            DotMatrixPrefix(13) + Header(1) + Lines(1, 1) + "\f" + Header(2) + Lines(2, 2) + "\f");
  EXPECT_TRUE(Shown(status, " Continue with next page ? (Y/N) Y "));
  EXPECT_FALSE(h.scripted.printer.inRun) << "the job is closed";
  EXPECT_TRUE(h.output.state.print.continuePaging == false) << "the last answer stays";
}

TEST(PrintText, EscEndsTheRunAtOnceOrBeforeAnythingIsSent) {
  // Esc at the family, the range and the page-length question in turn; in none of these cases is a
  // run started.
  for (const std::string keys : {"\x1B", "E\x1B", "EW\x1B"}) {
    SCOPED_TRACE(keys);
    OutputHarness h(NumberedLines(5));
    h.Key('P').Text(keys);
    h.Dispatch();
    EXPECT_EQ(h.scripted.printer.bytes, "");
    EXPECT_TRUE(h.scripted.printer.runs.empty());
  }
  // Esc comes after the continue question: line 2 is printed, then the run
  // ends before line 3, and no code switches the emphasis off.
  fixtures::FixtureDocument doc = NumberedLines(2);
  doc.AddLine(fixtures::kEmphasis1 + "bold");
  OutputHarness h(doc);
  h.Key('P').Key('E').Key('W').Text("13").Enter().Key('Y').Key('N');
  h.scripted.keys.PushPause();
  h.Enter().Esc();
  h.Dispatch();
  EXPECT_EQ(h.scripted.printer.bytes, DotMatrixPrefix(13) + Header(1) + Lines(1, 1) + "\f" + Header(2) + Lines(2, 2));
  EXPECT_FALSE(h.scripted.printer.inRun);
}

TEST(PrintText, APrinterThatIsNotReadyRingsAndSaysSo) {
  OutputHarness h(NumberedLines(5));
  h.scripted.printer.ready = false;
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  // The space answers "Press any key". None of the print questions come first, as the printer is
  // checked before they are asked.
  h.Key('P').Key(' ');
  h.Dispatch();
  EXPECT_EQ(h.scripted.display.bellCount, 1);
  EXPECT_TRUE(Shown(status, "  Printer not ready.  Press any key.  "));
  EXPECT_TRUE(h.scripted.printer.runs.empty());
}

TEST(PrintText, ADeviceThatIsNotThereIsNotReady) {
  const testing::TempDir directory;
  // The parent directory is missing, so the file cannot be created when the printer is opened; the
  // viewer must answer this as it does the scripted printer that is not ready.
  PosixPrinter printer(directory / "no-such-directory/lp", "");
  printer.Open();
  HarnessOptions options;
  options.hostPrinter = &printer;
  OutputHarness h(NumberedLines(5), options);
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  h.Key('P').Key(' ');
  h.Dispatch();
  EXPECT_EQ(h.scripted.display.bellCount, 1);
  EXPECT_TRUE(Shown(status, "  Printer not ready.  Press any key.  "));
}

// Where the reader named no printer, the message says how to name one, and
// the whole of it stands on the row.
TEST(PrintText, APrinterNobodyNamedSaysHowToNameOne) {
  OutputHarness h(NumberedLines(5));
  h.scripted.printer.ready = false;
  h.scripted.printer.configured = false;
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  h.Key('P').Key(' ');
  h.Dispatch();
  EXPECT_EQ(h.scripted.display.bellCount, 1);
  EXPECT_TRUE(Shown(status, "  Printer not ready: set SELFDOC_PRINTER to a file or |command.  Press any key."));

  PosixPrinter unnamed(std::nullopt, "");
  HarnessOptions options;
  options.hostPrinter = &unnamed;
  OutputHarness host(NumberedLines(5), options);
  std::vector<std::string>& hostStatus = host.RecordStatusAtWaits();
  host.Key('P').Key(' ');
  host.Dispatch();
  // With no name given the default device is used. On a machine that has that device the outcome
  // depends on the device, so the message is only expected where it is absent.
  if (!std::filesystem::exists(kDefaultPrinterDevice)) {
    EXPECT_TRUE(Shown(hostStatus, "  Printer not ready: set SELFDOC_PRINTER to a file or |command.  Press any key."));
  }
}

// Asked to print, then Esc at a question: a printer file this run made goes
// again; printed to, it stays.
TEST(PrintText, EscBeforePrintingLetsThePrinterDropTheFileItMade) {
  for (const std::string keys : {"\x1B", "E\x1B", "EW\x1B"}) {
    SCOPED_TRACE(keys);
    OutputHarness h(NumberedLines(5));
    h.Key('P').Text(keys);
    h.Dispatch();
    // Exactly one drop for each cancelled request, whichever question Esc answered.
    EXPECT_EQ(h.scripted.printer.dropCount, 1);
  }
  // The counterpart: a run that did print must not drop its file.
  OutputHarness printed(NumberedLines(5));
  Print(printed, "E", "W", "13");
  printed.Dispatch();
  EXPECT_EQ(printed.scripted.printer.dropCount, 0);

  const testing::TempDir directory;
  const std::string path = directory / "new.prn";
  PosixPrinter printer(path, "");
  HarnessOptions options;
  options.hostPrinter = &printer;
  OutputHarness host(NumberedLines(5), options);
  host.Key('P').Text("E\x1B");
  host.Dispatch();
  EXPECT_FALSE(std::filesystem::exists(path)) << "no empty file left behind";
}

TEST(PrintText, TheOutputPermissionDecides) {
  // With 0 and 4, nothing is printed even though every answer is queued.
  for (const std::uint8_t permission : std::initializer_list<std::uint8_t>{0, 4}) {
    OutputHarness h(NumberedLines(5, permission));
    Print(h, "E", "W", "13");
    h.Dispatch();
    EXPECT_EQ(h.scripted.printer.bytes, "") << static_cast<int>(permission);
  }
  OutputHarness h(NumberedLines(5, 1));
  Print(h, "E", "W", "13");
  h.Dispatch();
  EXPECT_FALSE(h.scripted.printer.bytes.empty()) << "1: printing only";

  // 3: the marked block, without the range question.
  OutputHarness marked(NumberedLines(5, 3));
  marked.Key('B').Key('P').Key('E').Text("13").Enter().Key('N').Key('N');
  marked.scripted.keys.PushPause();
  marked.Dispatch();
  EXPECT_EQ(marked.scripted.printer.bytes, DotMatrixPrefix(13) + kCrLf + kCrLf + Lines(5, 5));
}

}  // namespace
}  // namespace selfdoc

namespace selfdoc {
namespace {

TEST(PrintText, ALongLineIsPrintedWhole) {
  // 6000 copies of ten digits make 60000 characters. However wide, it must come out unbroken and
  // count as one line, so the fill is 66 - 6 - 1 = 59.
  const std::string longLine = Repeat("0123456789", 6000);
  fixtures::FixtureDocument doc;
  doc.AddLine(longLine);
  OutputHarness h(doc);
  Print(h, "E", "W", "66");
  h.Dispatch();
  EXPECT_EQ(h.scripted.printer.bytes,
            DotMatrixPrefix(66) + Header(1) + longLine + kCrLf + Repeat(kCrLf, 66 - 6 - 1));
}

}  // namespace
}  // namespace selfdoc
