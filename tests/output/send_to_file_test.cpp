// T: the file a run writes, byte for byte; the exists question; Esc, full
// disks and names that cannot be created.

#include <gtest/gtest.h>

#include <filesystem>

#include "output_fixture.h"
#include "platform/host/posix_files.h"
#include "platform/scoped_state.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::NumberedLines;
using testing::OutputHarness;
using testing::Shown;

// Emphasis of all three kinds, a screen-only line, a line of the hidden
// character alone, a picture line that reads "-C-", a form feed, box lines and
// a control character, behind a margin of 2.
fixtures::FixtureDocument Sample(std::uint8_t outputPermission = 2) {
  using namespace fixtures;
  FixtureDocument doc;
  doc.outputPermission = outputPermission;
  doc.leftMargin = 2;
  doc.hiddenChar = '~';
  doc.AddLine("First " + kEmphasis1 + "bold" + kControl5 + " end");
  doc.AddLine(kEmphasis3 + "under" + kControl4 + " " + kEmphasis2 + "ital" + kControl17);
  doc.AddLine("-C-screen only");
  doc.AddLine("~");
  doc.AddLine(PictureCharLine({{'-', 1}, {'C', 1}, {'-', 1}, {'x', 2}}));
  doc.AddLine("a\fb~c");
  doc.AddLine(Code(0xC9) + Code(0xCD) + Code(0xBB) + Code(0x01) + "x");
  return doc;
}

// What one run of the whole Sample writes, in a UTF-8 locale.
const std::string kSampleRun =
    "\r\n\r\n"
    "  First <bold> end\r\n"
    "  <under> <ital>\r\n"
    "  \r\n"
    "  -C-xx\r\n"
    "  a bc\r\n"
    "  \u2554\u2550\u2557\u263Ax\r\n";

// T, the whole manuscript, the name, Enter, then the answer to the exists
// question. The keys after these are not waiting while the run goes on: it
// would read them and throw them away.
void SendWhole(OutputHarness& h, std::string_view name, std::string_view answer = "") {
  h.Key('T').Key('W').Text(name).Enter().Text(answer);
  h.scripted.keys.PushPause();
}


TEST(SendToFile, ANewFileGetsTwoEmptyLinesThenTheTranslatedLines) {
  OutputHarness h(Sample());
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  SendWhole(h, "out.txt");
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/out.txt"), kSampleRun);
  EXPECT_FALSE(Shown(status, " File already exists"));
  EXPECT_EQ(h.Row(25).substr(0, 4), " L: ");
}

TEST(SendToFile, AnotherLocaleGetsTheCodePageBytes) {
  OutputHarness h(Sample());
  h.scripted.environment.utf8Locale = false;
  SendWhole(h, "out.txt");
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/out.txt"),
            "\r\n\r\n  First <bold> end\r\n  <under> <ital>\r\n  \r\n  -C-xx\r\n  a bc\r\n  \xC9\xCD\xBB\x01x\r\n");
}

TEST(SendToFile, AppendingTwiceGivesBothRunsAndEnterAtTheQuestionAppends) {
  OutputHarness h(Sample());
  SendWhole(h, "out.txt");
  h.Key('T').Key('W').Enter().Key('A');  // the name offered again, then append
  h.scripted.keys.PushPause();
  h.Key('T').Key('W').Enter().Enter();  // Enter: the last answer, append
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/out.txt"), kSampleRun + kSampleRun + kSampleRun);
}

// An existing file, appended to.
struct AppendCase {
  const char* what;
  std::string before;
  std::string answer;  // at the exists question
};

class SendToFileAppend : public ::testing::TestWithParam<AppendCase> {};

TEST_P(SendToFileAppend, PutsTheRunAfterTheOldText) {
  const AppendCase& c = GetParam();
  OutputHarness h(Sample());
  h.scripted.files.AddFile("/old.txt", c.before);
  SendWhole(h, "old.txt", c.answer);
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/old.txt"), "old text\r\n" + kSampleRun);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SendToFileAppend,
    ::testing::Values(AppendCase{"Enter right after start-up appends", "old text\r\n", "\r"},
                      AppendCase{"a small a", "old text\r\n", "a"},
                      AppendCase{"over an end-of-file mark", "old text\r\n\x1A", "A"}));

TEST(SendToFile, OverwriteReplacesTheTextAndBecomesTheDefault) {
  OutputHarness h(Sample());
  h.scripted.files.AddFile("/old.txt", "old text\r\n");
  SendWhole(h, "old.txt", "O");
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  h.Key('T').Key('C').Enter().Esc();  // the screen, the same name; the question's default is now O
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/old.txt"), kSampleRun);
  EXPECT_TRUE(Shown(status, " File already exists, <A>ppend or <O>verwrite ? (or Esc) O"));
}

TEST(SendToFile, EscAtAnyQuestionWritesNothing) {
  for (const std::string keys : {"\x1B", "W\x1B", "Wold.txt\x1B"}) {
    SCOPED_TRACE(keys);
    OutputHarness h(Sample());
    h.scripted.files.AddFile("/old.txt", "old text\r\n");
    h.Key('T').Text(keys);
    h.Dispatch();
    EXPECT_EQ(h.scripted.files.Content("/old.txt"), "old text\r\n");
  }
  OutputHarness h(Sample());
  h.scripted.files.AddFile("/old.txt", "old text\r\n");
  SendWhole(h, "old.txt", "\x1B");
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/old.txt"), "old text\r\n") << "Esc at the exists question";
}

// Esc waiting after the first line written.
struct EscCase {
  const char* what;
  std::optional<std::string> before;  // the file's text before the run
  std::string answer;                 // at the exists question
  std::optional<std::string> after;
};

class SendToFileEsc : public ::testing::TestWithParam<EscCase> {};

TEST_P(SendToFileEsc, TakesBackWhatTheRunDid) {
  const EscCase& c = GetParam();
  OutputHarness h(NumberedLines(50));
  if (c.before) h.scripted.files.AddFile("/out.txt", *c.before);
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  h.Key('T').Key('W').Text("out.txt").Enter().Text(c.answer).Esc().Key('x');
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/out.txt"), c.after);
  EXPECT_TRUE(Shown(status, " . . . sending text to OUT.TXT ")) << "when Esc was read";
  EXPECT_EQ(h.scripted.keys.Pending(), 0u) << "the run read Esc; x went to the key loop";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SendToFileEsc,
    ::testing::Values(EscCase{"a new file is removed", std::nullopt, "", std::nullopt},
                      EscCase{"an overwritten file is removed", "old\r\n", "O", std::nullopt},
                      EscCase{"an appended file keeps its old text", "old\r\n", "A", "old\r\n"},
                      EscCase{"its end-of-file mark is not brought back", "old\r\n\x1A", "A", "old\r\n"}));

// The file is a text file of the host: each line, the two blank ones before
// the text among them, ends in the host's line end.
TEST(SendToFile, EachLineEndsInTheHostsLineEnd) {
  for (const std::string end : {"\r\n", "\n"}) {
    OutputHarness h(NumberedLines(3));
    h.scripted.environment.textLineEnd = end;
    h.Key('T').Key('W').Text("out.txt").Enter();
    h.Dispatch();
    EXPECT_EQ(h.scripted.files.Content("/out.txt"), end + end + "Line 1" + end + "Line 2" + end + "Line 3" + end);
  }
}

TEST(SendToFile, OtherKeysDuringARunAreThrownAway) {
  OutputHarness h(NumberedLines(3));
  h.Key('T').Key('W').Text("out.txt").Enter().Key('B');
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/out.txt"), "\r\n\r\nLine 1\r\nLine 2\r\nLine 3\r\n");
  EXPECT_FALSE(h.state().markActive) << "B was read by the run, not by the key loop";
}

TEST(SendToFile, AFullDiskIsReportedAndTheOldTextStays) {
  OutputHarness h(NumberedLines(400));  // more than one buffer of text
  h.scripted.files.AddFile("/out.txt", "old\r\n");
  h.scripted.files.diskFullAt = 1500;
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  SendWhole(h, "out.txt", "A");
  h.Key(' ');
  h.Dispatch();
  EXPECT_TRUE(Shown(status, "  File write error.  Press any key.  "));
  const std::optional<std::string> content = h.scripted.files.Content("/out.txt");
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(content->substr(0, 9), "old\r\n\r\n\r\n");
}

// A file that exists but cannot be read is asked about as any other: A adds
// the run after its text; one that cannot be written either cannot be
// created, and keeps its text.
TEST(SendToFile, AFileThatCannotBeReadStillGetsTheExistsQuestion) {
  struct UnreadableCase {
    const char* what;
    bool writable;
    std::string answer;
  };
  const std::vector<UnreadableCase> cases = {
      {"write permission only, A", true, "A"},
      {"write permission only, Enter (the default, A)", true, "\r"},
      {"neither readable nor writable, A", false, "A"},
      {"neither readable nor writable, O", false, "O"},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.what);
    OutputHarness h(NumberedLines(2));
    h.scripted.files.AddFile("/out.txt", "old text\r\n");
    h.scripted.files.writeOnly.insert("/out.txt");
    if (!c.writable) h.scripted.files.readOnly.insert("/out.txt");
    std::vector<std::string>& status = h.RecordStatusAtWaits();
    SendWhole(h, "out.txt", c.answer);
    h.Key(' ');
    h.Dispatch();
    EXPECT_TRUE(Shown(status, " File already exists, <A>ppend or <O>verwrite ? (or Esc) "));
    if (c.writable) {
      EXPECT_EQ(h.scripted.files.Content("/out.txt"), "old text\r\n\r\n\r\nLine 1\r\nLine 2\r\n");
    } else {
      EXPECT_TRUE(Shown(status, "  Cannot create out.txt.  Press any key.  "));
      EXPECT_EQ(h.scripted.files.Content("/out.txt"), "old text\r\n");
    }
  }
}

TEST(SendToFile, TheOutputPermissionDecides) {
  for (const std::uint8_t permission : std::initializer_list<std::uint8_t>{0, 1, 4}) {
    SCOPED_TRACE(static_cast<int>(permission));
    OutputHarness h(Sample(permission));
    SendWhole(h, "out.txt");
    h.Dispatch();
    EXPECT_FALSE(h.scripted.files.Content("/out.txt").has_value());
  }
  // Permission 3: the marked block, without the range question.
  OutputHarness h(Sample(3));
  h.Key('B').Key('T').Text("out.txt").Enter();
  h.scripted.keys.PushPause();
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/out.txt"), "\r\n\r\n  \u2554\u2550\u2557\u263Ax\r\n");
}

// The host's own files, in a directory of the test's own.
class SendToHostFile : public ::testing::Test {
 protected:
  SendToHostFile() : inDirectory_(directory_.path()) { options_.hostFiles = &files_; }

  testing::TempDir directory_;
  testing::ScopedDirectory inDirectory_;
  PosixFileSystem files_;
  HarnessOptions options_;
};

TEST_F(SendToHostFile, WritesTheSameBytesAndAppendsAfterTheText) {
  testing::WriteBytes(directory_ / "old.txt", "old text\r\n\x1A");
  OutputHarness h(Sample(), options_);
  SendWhole(h, "new.txt");
  SendWhole(h, "old.txt", "A");
  h.Dispatch();
  EXPECT_EQ(testing::ReadBytes(directory_ / "new.txt"), kSampleRun);
  EXPECT_EQ(testing::ReadBytes(directory_ / "old.txt"), "old text\r\n" + kSampleRun);
}

TEST_F(SendToHostFile, EscDuringAnAppendKeepsTheOldText) {
  testing::WriteBytes(directory_ / "old.txt", "old text\r\n");
  OutputHarness h(NumberedLines(50), options_);
  h.Key('T').Key('W').Text("old.txt").Enter().Key('A').Esc();
  h.Dispatch();
  EXPECT_EQ(testing::ReadBytes(directory_ / "old.txt"), "old text\r\n");
}

TEST_F(SendToHostFile, ADeviceThatIsFullIsReportedAndNeverRemoved) {
  for (const std::string answer : {"A", "O"}) {
    SCOPED_TRACE(answer);
    OutputHarness h(NumberedLines(3), options_);
    std::vector<std::string>& status = h.RecordStatusAtWaits();
    SendWhole(h, "/dev/full", answer);
    h.Key(' ');
    h.Dispatch();
    EXPECT_TRUE(Shown(status, "  File write error.  Press any key.  "));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
}

// chmod 222: the question comes and A keeps the text (whoever runs the test,
// root included).
TEST_F(SendToHostFile, AWriteOnlyFileIsAskedAboutAndAppendedTo) {
  testing::WriteBytes(directory_ / "out.txt", "old text\r\n");
  std::filesystem::permissions(directory_ / "out.txt", std::filesystem::perms::owner_write |
                                                           std::filesystem::perms::group_write |
                                                           std::filesystem::perms::others_write);
  OutputHarness h(NumberedLines(2), options_);
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  SendWhole(h, "out.txt", "A");
  h.Dispatch();
  EXPECT_TRUE(Shown(status, " File already exists, <A>ppend or <O>verwrite ? (or Esc) "));
  std::filesystem::permissions(directory_ / "out.txt", std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(testing::ReadBytes(directory_ / "out.txt"), "old text\r\n\r\n\r\nLine 1\r\nLine 2\r\n");
}

TEST_F(SendToHostFile, ANameInAMissingDirectoryCannotBeCreated) {
  OutputHarness h(Sample(), options_);
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  SendWhole(h, "nowhere/out.txt");
  h.Key(' ');
  h.Dispatch();
  EXPECT_TRUE(Shown(status, "  Cannot create nowhere/out.txt.  Press any key.  "));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "nowhere"));
}

}  // namespace
}  // namespace selfdoc

namespace selfdoc {
namespace {

TEST(SendToFile, ALongLineIsWrittenWholeBehindTheMargin) {
  std::string longLine;
  for (int i = 0; longLine.size() < 60000; ++i) longLine += "word" + std::to_string(i) + " ";
  fixtures::FixtureDocument doc;
  doc.leftMargin = 3;
  doc.AddLine("before");
  doc.AddLine(longLine + fixtures::kEmphasis1 + "end" + fixtures::kControl5);
  doc.AddLine("after");
  OutputHarness h(doc);
  SendWhole(h, "out.txt");
  h.Dispatch();
  EXPECT_EQ(h.scripted.files.Content("/out.txt"), "\r\n\r\n   before\r\n   " + longLine + "<end>\r\n   after\r\n");
}

}  // namespace
}  // namespace selfdoc
