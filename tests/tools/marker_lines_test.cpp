// Program marker lines as the tool writes and checks them: the marker and its
// command are never packed into dictionary entries (the viewer finds a marker
// by its stored bytes), a command longer than the viewer runs is refused by
// build and reported by check, a marker that hides its line or names no
// program is refused by build and warned of by check, and a stored line that
// reads as a marker only once decoded is warned of.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/block_writer.h"
#include "document/line_decoder.h"
#include "document/payload.h"
#include "document/program_marker.h"
#include "selfdoc/commands.h"
#include "selfdoc/readback/marker_form.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

// The stored bytes of line n, up to its carriage return.
std::string StoredBytes(const Document& document, int n) {
  // The bytes are taken as stored, so a dictionary code counts as one byte here and is not
  // expanded; FetchLine is what gives the decoded text. The loop has no length to stop at and
  // relies on the carriage return that ends a stored line.
  const LineDecoder decoder(document);
  const StoredLine line = decoder.Line(n);
  std::string bytes;
  for (std::size_t p = line.start; line.bytes.ByteAt(p) != '\r'; ++p) bytes.push_back(static_cast<char>(line.bytes.ByteAt(p)));
  return bytes;
}

TEST(MarkerLines, APackedDocumentStoresItsMarkersUnpacked) {
  // The marker's opening and command are the most frequent text of the
  // manuscript: the dictionary takes them up from the prose lines, where
  // they may be packed.
  std::string text = "@packed yes\n@body\n";
  // Each pass adds two lines, so in the built document the odd lines are markers and the even ones
  // prose; the loop below steps by two because of this.
  for (int i = 0; i < 40; ++i) text += "[X:ls -l]List the files\nsee [X:ls -l] and [X:ls -l] again\n";
  const testing::Built built = testing::BuildText(text);
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  ASSERT_NE(d.packed(), 0);
  // Guards the test against passing for nothing: if no entry held a piece of the marker, the
  // marker lines would be unpacked simply because there was nothing to pack them with.
  bool entryHoldsTheMarker = false;
  for (int code = line_format::kFirstDictionaryCode; code <= line_format::kLastDictionaryCode; ++code) {
    const std::string_view entry = d.dictionaryEntry(static_cast<std::uint8_t>(code));
    if (entry.find("[X") != std::string_view::npos || entry.find("X:l") != std::string_view::npos) entryHoldsTheMarker = true;
  }
  EXPECT_TRUE(entryHoldsTheMarker) << "the dictionary would pack the marker";
  const LineDecoder decoder(d);
  for (int n = 1; n <= d.lineCount(); n += 2) {
    // The marker "[X:ls -l]" is 9 characters, so a code byte anywhere in it would change this
    // prefix. The text after the "]" is not held to this and is compared only once decoded.
    EXPECT_EQ(StoredBytes(d, n).substr(0, 9), "[X:ls -l]") << "line " << n;
    EXPECT_TRUE(ScreenShape(decoder.Line(n), true).programMarker) << "line " << n;
    EXPECT_EQ(decoder.FetchLine(n, true).view(), "[X:ls -l]List the files") << "line " << n;
  }
  EXPECT_LT(StoredBytes(d, 2).size(), std::string("see [X:ls -l] and [X:ls -l] again").size()) << "the prose is packed";
}

TEST(MarkerLines, TheHiddenMarkerTakesNoColumnsOfTheScreen) {
  // The command is 75 characters, so the marker line is 85 in all but shows only the 6 of "Run
  // it". The "-C-" line is likewise 82 long and shows 79. Counting the hidden part would bring a
  // warning for both.
  const std::string command = "prog " + std::string(70, 'a');
  const testing::Built fits = testing::BuildText("@body\n[X:" + command + "]Run it\n-C-" + std::string(79, 's') + "\n");
  ASSERT_TRUE(fits.document) << fits.error;
  EXPECT_TRUE(fits.warnings.empty()) << fits.warnings.front().reason;
  // The line is 89 characters with its marker; the warning must name 81, the width of the shown
  // text alone.
  const testing::Built wide = testing::BuildText("@body\n[X:prog]" + std::string(81, 'w') + "\n");
  ASSERT_TRUE(wide.document) << wide.error;
  ASSERT_EQ(wide.warnings.size(), 1u);
  EXPECT_NE(wide.warnings[0].reason.find("up to 81 columns"), std::string::npos) << wide.warnings[0].reason;
}

class MarkerCommands : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(viewer_, testing::StandInViewer()); }
  int Run(const std::vector<std::string>& args) {
    // What the command prints to its output is dropped; a test that needs it calls RunSelfdoc
    // itself. err_ holds the messages of the latest run only.
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunSelfdoc(args, out, err);
    err_ = err.str();
    return code;
  }
  // A hand-made document (from blocks, as another tool could write it).
  std::string Bind(const BlockWriter& writer) {
    // The payload goes straight after the viewer's bytes, without passing through build. That is
    // how a test gets check to see lines that build would refuse.
    const std::vector<std::uint8_t> payload = EncodePayload(writer.blocks());
    WriteBytes(dir_ / "hand", testing::StandInViewer() + std::string(payload.begin(), payload.end()));
    return dir_ / "hand";
  }

  // Must stay declared before viewer_, whose initializer uses it: members are initialized in the
  // order of their declaration.
  TempDir dir_;
  std::string viewer_ = dir_ / "selfdoc-viewer";
  std::string err_;
};

TEST_F(MarkerCommands, BuildRefusesACommandLongerThanTheViewerRuns) {
  struct Case {
    std::string command;
    bool refused;
  };
  // 5 characters and 75 make exactly 80, the longest command accepted; one more "b" makes 81. The
  // tab case has only 77 characters but counts as 4 + 8 + 72 = 84.
  const std::string longest = "prog " + std::string(75, 'a');
  for (const Case& c : {Case{longest, false}, Case{longest + "b", true},
                        Case{"prog\t" + std::string(72, 'a'), true} /* a tab counts 8 */}) {
    WriteBytes(dir_ / "book.txt", "@body\nText\n[X-P:" + c.command + "]Run it\n");
    const int code = Run({"build", dir_ / "book.txt", "-o", dir_ / "book", "--viewer", viewer_});
    if (!c.refused) {
      EXPECT_EQ(code, 0) << err_;
      continue;
    }
    EXPECT_EQ(code, 1);
    // The tab is already one character of the size, so 7 more bring it to 8: 77 + 7 = 84.
    const std::size_t length = MarkerCommand("[X-P:" + c.command).size() + (c.command.find('\t') != std::string::npos ? 7 : 0);
    EXPECT_EQ(err_.substr(0, err_.find('\n')), dir_ / "book.txt" + ":3: the program marker's command is " +
                                                    std::to_string(length) +
                                                    " characters long; the viewer runs commands of at most 80")
        << err_;
  }
}

TEST_F(MarkerCommands, CheckReportsALongCommandOfABoundDocument) {
  BlockWriter writer;
  ASSERT_EQ(writer.addLine("Text"), WriteResult::kOk);
  // 5 + 80 = 85 characters, over the limit. The next line's command has 77, and since the whole of
  // err_ is compared, it must bring no message.
  ASSERT_EQ(writer.addLine("[X:prog " + std::string(80, 'a') + "]Run it"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("[X:prog " + std::string(72, 'a') + "]Fits"), WriteResult::kOk);
  const std::string hand = Bind(writer);
  EXPECT_EQ(Run({"check", hand}), 1);
  EXPECT_EQ(err_, hand + ": line 2 has a program marker whose command is 85 characters long; the viewer runs "
                         "commands of at most 80 and does not run this one\n");
}

TEST_F(MarkerCommands, CheckWarnsOfALineThatReadsAsAMarkerOnlyOnceDecoded) {
  BlockWriter writer;
  writer.setPacked(true);
  ASSERT_EQ(writer.setDictionaryEntry(127, "[X:ech"), WriteResult::kOk);
  ASSERT_EQ(writer.setDictionaryEntry(128, " run"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("Text"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("\x7F" "o hi]Shown as text"), WriteResult::kOk);  // the opening from an entry
  ASSERT_EQ(writer.addLine("[X:echo\x80]A marker by its bytes"), WriteResult::kOk);
  const std::string hand = Bind(writer);
  EXPECT_EQ(Run({"check", hand}), 0) << err_;
  EXPECT_EQ(err_, hand + ": warning: line 2: the line reads as a program marker once decoded, but its stored bytes "
                         "do not begin with \"[X\": the viewer shows it as text and does not run it\n");
}

// One table serves both build and check, so the two are held to the same wording; each test adds
// its own position before the fault and kMarkerRule after it.
struct MalformedMarker {
  const char* name;
  std::string line;
  std::string fault;  // the message before the rule
};

const std::vector<MalformedMarker>& MalformedMarkers() {
  static const std::vector<MalformedMarker> cases = {
      {"no bracket, a command", "[X:touch RAN-unseen",
       "the program marker has no \"]\": the screen hides the whole line, and X runs it unseen"},
      {"no bracket, no command", "[Xunclosed words", "the program marker has no \"]\": the screen hides the whole line"},
      {"no colon", "[Xtouch y]Run it", "the program marker has no \":\" before a command: X runs nothing"},
      {"a blank after the colon", "[X: touch x]Run it",
       "the program marker's command begins with a blank or is empty: it names no program"},
      {"an empty command", "[X-P:]Run it", "the program marker's command begins with a blank or is empty: it names no program"},
  };
  return cases;
}

TEST(MarkerLines, WellFormedMarkersAndOtherLinesHaveNoFault) {
  // The last three have no "[X" at their start, so a missing "]" is no fault in them: a marker
  // counts only at the very beginning of a line.
  for (const char* line : {"[X:ls -l]List", "[X -P -S:vi notes]Edit", "[X-p:a]", "Text [X:ls", " [Xunclosed", ""}) {
    EXPECT_EQ(MarkerFault(line), "") << line;
  }
}

TEST_F(MarkerCommands, BuildRefusesAMarkerThatHidesItsLineOrNamesNoProgram) {
  for (const MalformedMarker& c : MalformedMarkers()) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir_ / "book.txt", "@body\nText\n" + c.line + "\n");
    EXPECT_EQ(Run({"build", dir_ / "book.txt", "-o", dir_ / "book", "--viewer", viewer_}), 1);
    EXPECT_EQ(err_, dir_ / "book.txt" + ":3: " + c.fault + " (" + std::string(kMarkerRule) + ")\n");
    // A refused build must leave no output file behind. The path is shared by all cases, so a file
    // left by one would fail the later ones too.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "book"));
  }
}

TEST_F(MarkerCommands, CheckWarnsOfEachMalformedMarkerOfABoundDocument) {
  BlockWriter writer;
  ASSERT_EQ(writer.addLine("[X:ls]A good one"), WriteResult::kOk);
  for (const MalformedMarker& c : MalformedMarkers()) ASSERT_EQ(writer.addLine(c.line), WriteResult::kOk);
  const std::string hand = Bind(writer);
  EXPECT_EQ(Run({"check", hand}), 0) << err_;
  std::string expected;
  int n = 2;
  for (const MalformedMarker& c : MalformedMarkers()) {
    expected += hand + ": warning: line " + std::to_string(n++) + ": " + c.fault + " (" + std::string(kMarkerRule) + ")\n";
  }
  EXPECT_EQ(err_, expected);
}

TEST_F(MarkerCommands, DumpWritesAMarkerThatIsOnlyTextSoThatItBuildsBackAsText) {
  BlockWriter writer;
  writer.setPacked(true);
  ASSERT_EQ(writer.setDictionaryEntry(127, "[X:tou"), WriteResult::kOk);
  ASSERT_EQ(writer.setDictionaryEntry(128, "-C-"), WriteResult::kOk);
  // The literal is split because "c" is a hexadecimal digit: written in one piece, "\x7Fch" would
  // take it into the escape.
  ASSERT_EQ(writer.addLine("\x7F" "ch RAN]Looks like text"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("\x80" "printed too"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("[X:ls]A marker by its bytes"), WriteResult::kOk);
  const std::string hand = Bind(writer);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunSelfdoc({"dump", hand}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("@body\n [X:touch RAN]Looks like text\n -C-printed too\n[X:ls]A marker by its bytes\n"), std::string::npos)
      << out.str();
  EXPECT_NE(err.str().find("line 1 begins with \"[X\" only once decoded"), std::string::npos) << err.str();
  const testing::Built rebuilt = testing::BuildText(out.str());
  ASSERT_TRUE(rebuilt.document) << rebuilt.error;
  const Document& d = *rebuilt.document;
  const LineDecoder decoder(d);
  // X finds a marker by the shape of the stored bytes: only line 3 is one.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(ScreenShape(decoder.Line(n), d.packed() != 0).programMarker, n == 3) << "line " << n;
  // The blank keeps "-C-" from being a prefix the screen hides, so the characters stay visible as
  // they were.
  EXPECT_EQ(ScreenShape(decoder.Line(2), d.packed() != 0).hiddenPrefix, 0u);
  // The blank stays in the rebuilt text: the round trip keeps the line as text at the cost of one
  // added column.
  EXPECT_EQ(decoder.FetchLine(1, true).view(), " [X:touch RAN]Looks like text");
}

}  // namespace
}  // namespace selfdoc::authoring
