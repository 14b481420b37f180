// The selfdoc commands as a user runs them: build binds a loadable payload to
// the viewer, dump and check read it back, and a refusal leaves no file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "document/block_writer.h"
#include "document/payload.h"
#include "document/viewer_identity.h"
#include "selfdoc/commands.h"
#include "selfdoc/compile/binder.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    viewer_ = dir_ + "/selfdoc-viewer";
    WriteBytes(viewer_, kViewerBytes);
  }

  // Both streams are emptied first, so they hold the text of the latest run alone; read them
  // before calling this again.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunSelfdoc(args, out_, err_);
  }

  // Files in the directory other than the ones the test made.
  std::vector<std::string> Leftovers(const std::set<std::string>& expected) {
    // The comparison goes one way: an expected name that is absent is not reported, so tests that
    // need the output to exist check that separately. Subdirectories are listed by name but not
    // entered.
    std::vector<std::string> extra;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (!expected.count(entry.path().filename().string())) extra.push_back(entry.path().filename().string());
    }
    return extra;
  }

  static inline const std::string kViewerBytes = testing::StandInViewer();
  TempDir temp_;
  // Initialised from temp_, so it has to stay declared after it: members are initialised in the
  // order of their declaration.
  std::string dir_ = temp_.path();
  std::string viewer_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(Commands, BuildBindsAPayloadAfterTheViewerWithItsRunBit) {
  const std::string manuscript = dir_ + "/book.txt";
  const std::string output = dir_ + "/book";
  WriteBytes(manuscript, testing::EveryFeatureManuscript(true));
  ASSERT_EQ(Run({"build", manuscript, "-o", output, "--viewer", viewer_}), 0) << err_.str();

  const std::string bound = ReadBytes(output);
  // Binding appends: the viewer's own bytes must come first and unchanged.
  EXPECT_EQ(bound.substr(0, kViewerBytes.size()), kViewerBytes);
  const std::vector<std::uint8_t> bytes(bound.begin(), bound.end());
  // The whole bound file is passed in, viewer included, so this also shows that the payload is
  // found behind the viewer's bytes.
  const LoadResult loaded = LoadPayload(bytes);
  ASSERT_TRUE(loaded.document) << loaded.error;
  EXPECT_EQ(loaded.document->lineCountWord(), 15);
  struct stat info {};
  ASSERT_EQ(stat(output.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  // Besides the output itself, a successful build may leave no working file in the directory.
  EXPECT_TRUE(Leftovers({"book.txt", "book", "selfdoc-viewer"}).empty());

  ASSERT_EQ(Run({"dump", output}), 0) << err_.str();
  // A full round trip: the dump must give back the manuscript byte for byte, packing and pictures
  // included.
  EXPECT_EQ(out_.str(), testing::EveryFeatureManuscript(true));
  ASSERT_EQ(Run({"check", output}), 0) << err_.str();
  // rfind with position 0 is a prefix test; what follows "packed" in the line is left open here.
  EXPECT_EQ(out_.str().rfind(output + ": ok: 15 lines, 4 sections, 3 menu entries, packed", 0), 0u) << out_.str();
}

TEST_F(Commands, VerboseSaysTheCountsThePackedSizeAndHowFullTheVolumesAre) {
  const std::string manuscript = dir_ + "/book.txt";
  WriteBytes(manuscript, testing::EveryFeatureManuscript(true));
  ASSERT_EQ(Run({"build", manuscript, "-o", dir_ + "/book", "--viewer", viewer_, "--verbose"}), 0) << err_.str();
  const std::string bound = ReadBytes(dir_ + "/book");
  const LoadResult loaded = LoadPayload(std::vector<std::uint8_t>(bound.begin(), bound.end()));
  ASSERT_TRUE(loaded.document);
  const std::size_t used = loaded.document->blocks().volume1Used;
  // What the same lines take unpacked: their bytes and carriage returns.
  const std::size_t unpacked = testing::BuildText(testing::EveryFeatureManuscript(false)).document->blocks().volume1Used;
  // Percentages are rounded to the nearest whole by adding half the divisor before the integer
  // division; 32256 is half of 64512. For example, 322 used bytes give (32200 + 32256) / 64512 =
  // 0%, and 323 give (32300 + 32256) / 64512 = 1%. The saving is an unsigned difference, so the
  // manuscript has to be one that packing makes smaller.
  EXPECT_EQ(out_.str(), manuscript + ": 15 lines, 0 menu picture lines, 4 sections, 3 menu entries\n" + manuscript +
                            ": packed: " + std::to_string(used) + " bytes of text where unpacked it takes " +
                            std::to_string(unpacked) + ", a saving of " + std::to_string(unpacked - used) + " bytes (" +
                            std::to_string(((unpacked - used) * 100 + unpacked / 2) / unpacked) + "%)\n" + manuscript +
                            ": volume 1 holds " + std::to_string(used) + " of 64512 bytes (" +
                            std::to_string((used * 100 + 32256) / 64512) + "%), volume 2 0 (0%)\n");
  // Without --verbose, nothing on standard output.
  ASSERT_EQ(Run({"build", manuscript, "-o", dir_ + "/book", "--viewer", viewer_}), 0);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(Commands, ABoundViewerIsStrippedOfItsDocumentBeforeBinding) {
  const std::string manuscript = dir_ + "/book.txt";
  WriteBytes(manuscript, "@body\nfirst document\n");
  ASSERT_EQ(Run({"build", manuscript, "-o", dir_ + "/one", "--viewer", viewer_}), 0) << err_.str();
  WriteBytes(manuscript, "@body\nsecond\n");
  // The viewer given here is the output of the build before, so it already carries "first
  // document".
  ASSERT_EQ(Run({"build", manuscript, "-o", dir_ + "/two", "--viewer", dir_ + "/one"}), 0) << err_.str();

  const std::string fresh = ReadBytes(dir_ + "/two");
  ASSERT_EQ(Run({"build", manuscript, "-o", dir_ + "/three", "--viewer", viewer_}), 0) << err_.str();
  // Equality with a build from the plain viewer shows that nothing of the first document remains.
  // It also needs a build to give the same bytes each time for the same input.
  EXPECT_EQ(fresh, ReadBytes(dir_ + "/three"));
}

TEST_F(Commands, ARefusedManuscriptLeavesNoOutputAndSaysWhere) {
  const std::string manuscript = dir_ + "/book.txt";
  const std::string output = dir_ + "/book";
  WriteBytes(manuscript, "@title T\n@body\nfine\n@whatever\n");
  EXPECT_EQ(Run({"build", manuscript, "-o", output, "--viewer", viewer_}), 1);
  // The bad directive is the fourth line of the manuscript and starts it, hence 4:1.
  EXPECT_EQ(err_.str(), manuscript + ":4:1: unknown directive @whatever\n");
  EXPECT_TRUE(Leftovers({"book.txt", "selfdoc-viewer"}).empty());
}

TEST_F(Commands, AFailedBuildKeepsAnEarlierOutputAsItWas) {
  const std::string manuscript = dir_ + "/book.txt";
  const std::string output = dir_ + "/book";
  // Stands for the result of an earlier build; its contents need not be a document, as they are
  // only compared afterwards.
  WriteBytes(output, "earlier");
  WriteBytes(manuscript, "@body\ntext\n");
  EXPECT_EQ(Run({"build", manuscript, "-o", output, "--viewer", dir_ + "/missing-viewer"}), 1);
  EXPECT_NE(err_.str().find("cannot read the viewer"), std::string::npos) << err_.str();
  EXPECT_EQ(ReadBytes(output), "earlier");
  EXPECT_TRUE(Leftovers({"book.txt", "book", "selfdoc-viewer"}).empty());
}

TEST_F(Commands, AnOutputInAMissingDirectoryFailsCleanly) {
  const std::string manuscript = dir_ + "/book.txt";
  WriteBytes(manuscript, "@body\ntext\n");
  EXPECT_EQ(Run({"build", manuscript, "-o", dir_ + "/no/such/book", "--viewer", viewer_}), 1);
  EXPECT_NE(err_.str().find("cannot create a file in"), std::string::npos) << err_.str();
}

TEST_F(Commands, AViewerWithADamagedDocumentIsRefused) {
  const std::string manuscript = dir_ + "/book.txt";
  WriteBytes(manuscript, "@body\ntext\n");
  ASSERT_EQ(Run({"build", manuscript, "-o", dir_ + "/one", "--viewer", viewer_}), 0) << err_.str();
  std::string damaged = ReadBytes(dir_ + "/one");
  // XOR with a nonzero mask is sure to change the byte, whatever it held, and keeps the file's
  // length.
  damaged[damaged.size() - 40] ^= 0x55;  // a byte of the volume: the checksum no longer holds
  WriteBytes(dir_ + "/damaged", damaged);
  // A damaged document is not treated like a missing one: the build stops instead of taking the
  // file as a plain viewer.
  EXPECT_EQ(Run({"build", manuscript, "-o", dir_ + "/two", "--viewer", dir_ + "/damaged"}), 1);
  EXPECT_NE(err_.str().find("carries a document that does not load"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(dir_ + "/two"));
  EXPECT_EQ(Run({"check", dir_ + "/damaged"}), 1);
  EXPECT_NE(err_.str().find("checksum"), std::string::npos) << err_.str();
}

TEST_F(Commands, DumpAndCheckOfAFileWithoutDocument) {
  // The command line is right and the file is at fault, so the code is 1 and not the 2 of a usage
  // mistake.
  EXPECT_EQ(Run({"dump", viewer_}), 1);
  EXPECT_EQ(err_.str(), "selfdoc: " + viewer_ + ": no document is bound to this file\n");
  EXPECT_EQ(Run({"check", viewer_}), 1);
}

TEST_F(Commands, CheckReportsWhatTheViewerWouldShowWrongly) {
  // The blocks are written directly, without a manuscript, to get a payload that loads but has
  // faults for check to find. Byte 0x7F is 127, the code named in the second message, and no
  // dictionary entry is ever set for it.
  BlockWriter writer;
  writer.setPacked(true);
  ASSERT_EQ(writer.addLine(std::string("\x7F used but empty")), WriteResult::kOk);
  ASSERT_EQ(writer.addMenuEntry("Entry without a section"), WriteResult::kOk);
  const std::vector<std::uint8_t> payload = EncodePayload(writer.blocks());
  WriteBytes(dir_ + "/odd", kViewerBytes + std::string(payload.begin(), payload.end()));
  EXPECT_EQ(Run({"check", dir_ + "/odd"}), 1);
  // Both findings come out of one run, the menu's before the line's; check does not stop at the
  // first.
  EXPECT_EQ(err_.str(), dir_ + "/odd: menu entry 1 leads to no section\n" + dir_ +
                            "/odd: line 1 uses dictionary code 127, whose entry is empty\n");
}

TEST_F(Commands, CheckAndDumpReportPictureLinesTheToolWouldNotWrite) {
  BlockWriter writer;
  ASSERT_EQ(writer.addLine(std::string("\x1B\x1E\xDB", 3)), WriteResult::kOk);  // the count is missing
  // The explicit length is needed because the data starts with a zero byte: as a plain C string it
  // would be empty. The two counts, 0xFF and 0x01, add up to 255 + 1 = 256, one more than the
  // limit of 255.
  ASSERT_EQ(writer.addLine(std::string("\0\xDB\xFF\xB1\x01", 5)), WriteResult::kOk);  // 256 columns
  const std::vector<std::uint8_t> payload = EncodePayload(writer.blocks());
  WriteBytes(dir_ + "/odd", kViewerBytes + std::string(payload.begin(), payload.end()));
  EXPECT_EQ(Run({"check", dir_ + "/odd"}), 1);
  EXPECT_EQ(err_.str(), dir_ + "/odd: line 1 is a picture line whose last run is cut short by the line's end\n" + dir_ +
                            "/odd: line 2 is a picture line 256 columns wide; its text is cut at 255\n");
  EXPECT_EQ(Run({"dump", dir_ + "/odd"}), 1);
  EXPECT_EQ(err_.str(), "selfdoc: " + dir_ + "/odd: line 1 is a picture line whose last run is cut short by the line's end\n");
}

// `selfdoc view` with a stand-in viewer: a shell script that notes where it
// runs from and how, then ends with the given command (the payload after
// the script is never reached).
class View : public Commands {
 protected:
  // The base SetUp runs first; then TMPDIR is pointed at an empty directory of the test's own,
  // where any temporary file would show. The old value is copied into a string, since setenv may
  // invalidate the pointer that getenv returned.
  void SetUp() override {
    Commands::SetUp();
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) oldTmpdir_ = old;
    tmp_ = dir_ + "/tmp";
    fs::create_directory(tmp_);
    setenv("TMPDIR", tmp_.c_str(), 1);
    manuscript_ = dir_ + "/book.txt";
    WriteBytes(manuscript_, "@body\none\n@picture 1E:█x3\n");
  }
  void TearDown() override {
    // The environment belongs to the whole process, so later tests would inherit the change. A
    // variable that was not set before is removed again, which differs from setting it to an empty
    // value.
    if (oldTmpdir_) {
      setenv("TMPDIR", oldTmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    Commands::TearDown();
  }

  void ScriptViewer(const std::string& ending) {
    WriteBytes(viewer_, "#!/bin/sh\n# " + std::string(kViewerIdentity) + "\n"
                       "echo \"$0 $#\" > '" + dir_ + "/how'\n"
                       "stat -c %a \"$0\" >> '" + dir_ + "/how'\n"
                       "cp \"$0\" '" + dir_ + "/copy'\n" +
                       ending + "\n");
    // The script is started as a program, so it needs the run bit besides its contents.
    fs::permissions(viewer_, fs::perms::owner_all);
  }

  std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp_)) names.push_back(entry.path().filename().string());
    return names;
  }

  std::string tmp_;
  std::string manuscript_;
  std::optional<std::string> oldTmpdir_;
};

TEST_F(View, RunsTheDocumentFromAMemoryFileThatLeavesNothing) {
  ScriptViewer("exit 7");
  // The script's own exit status has to come through unchanged; 7 is neither of the tool's own
  // failure codes, 1 and 2.
  EXPECT_EQ(Run({"view", manuscript_, "--viewer", viewer_}), 7) << err_.str();
  EXPECT_EQ(err_.str(), "");
  const std::string how = ReadBytes(dir_ + "/how");
  EXPECT_EQ(how.rfind("/dev/fd/", 0), 0u) << how;  // a file with no name of its own
  EXPECT_NE(how.find(" 0\n"), std::string::npos) << how;  // no arguments
  // The script's copy of itself is the whole bound file, so the document can be checked although
  // the file it ran from is gone.
  const std::string copy = ReadBytes(dir_ + "/copy");
  const LoadResult loaded = LoadPayload(std::vector<std::uint8_t>(copy.begin(), copy.end()));
  ASSERT_TRUE(loaded.document) << loaded.error;
  // One text line and one picture line.
  EXPECT_EQ(loaded.document->lineCountWord(), 2);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(View, AProgramEndedBySignalGives128PlusItsNumber) {
  // The viewer gets the default action of SIGTERM back, though selfdoc
  // ignores it while the document runs.
  ScriptViewer("kill -TERM $$\nexit 3");
  // On Linux this is 128 + 15 = 143. Had the script inherited the ignored signal, the kill would
  // do nothing and the result would be 3.
  EXPECT_EQ(Run({"view", manuscript_, "--viewer", viewer_}), 128 + SIGTERM) << err_.str();
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(View, NamesTheSignalThatEndedTheProgram) {
  // Starts at a value that is no signal, so the 0 expected after a normal exit proves that the
  // command wrote it.
  int endingSignal = -1;
  ScriptViewer("exit 3");
  EXPECT_EQ(RunSelfdoc({"view", manuscript_, "--viewer", viewer_}, out_, err_, &endingSignal), 3);
  EXPECT_EQ(endingSignal, 0);
  // The default action of SIGQUIT dumps core; the limit of 0 keeps a core file from being left
  // behind.
  ScriptViewer("ulimit -c 0\nkill -QUIT $$\nexit 3");
  EXPECT_EQ(RunSelfdoc({"view", manuscript_, "--viewer", viewer_}, out_, err_, &endingSignal), 128 + SIGQUIT);
  // The exit code alone cannot tell a signal from a program that exits with the same number, 128 +
  // 3 = 131; this value can.
  EXPECT_EQ(endingSignal, SIGQUIT);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(View, ARefusedManuscriptRunsNothing) {
  ScriptViewer("exit 0");
  WriteBytes(manuscript_, "@body\nfine\n@picture 1E:█x300\n");
  EXPECT_EQ(Run({"view", manuscript_, "--viewer", viewer_}), 1);
  EXPECT_EQ(err_.str(), manuscript_ + ":3:10: picture run 1: the count must be a number from 0 to 255, not \"300\"\n");
  // The script writes this file as its first act, so its absence shows that it was never started.
  EXPECT_FALSE(fs::exists(dir_ + "/how"));
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(View, AViewerThatCannotRunIsReported) {
  EXPECT_EQ(Run({"view", manuscript_, "--viewer", viewer_}), 1);  // the fixture's stand-in has no interpreter
  // The prefix alone is compared; the reason that follows it is left open.
  EXPECT_EQ(err_.str().rfind("selfdoc: cannot run the document: ", 0), 0u) << err_.str();
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_EQ(Run({"view", manuscript_, "--viewer", dir_ + "/missing"}), 1);
  EXPECT_NE(err_.str().find("cannot read the viewer"), std::string::npos) << err_.str();
}

TEST_F(View, NeedsNoTemporaryDirectory) {
  ScriptViewer("exit 0");
  // With TMPDIR naming a directory that does not exist, any attempt to create a file there would
  // fail. TearDown puts the old value back.
  setenv("TMPDIR", (dir_ + "/no-such-directory").c_str(), 1);
  EXPECT_EQ(Run({"view", manuscript_, "--viewer", viewer_}), 0) << err_.str();
  EXPECT_TRUE(fs::exists(dir_ + "/how"));
}

// One wrong command line, without the program's name, and the exit code it must give.
struct UsageCase {
  std::vector<std::string> args;
  int code;
};

TEST_F(Commands, CommandLineMistakesGiveUsageAndCodeTwo) {
  const UsageCase cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"build"}, 2},
      {{"build", "book.txt"}, 2},
      {{"build", "book.txt", "-o"}, 2},
      {{"build", "a", "b", "-o", "c"}, 2},
      {{"build", "book.txt", "-o", "x", "--fast"}, 2},
      {{"view"}, 2},
      {{"view", "a", "b"}, 2},
      {{"view", "a", "-o", "x"}, 2},
      {{"view", "a", "--viewer"}, 2},
      {{"dump"}, 2},
      {{"check", "a", "b"}, 2},
  };
  // The text before the help hint is left open, so it can be reworded without touching this test.
  // The empty command line and the unknown command get the general hint; the check for an empty
  // list comes first because args[0] would not exist.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << ::testing::PrintToString(c.args);
    // A mistake in a command's line points at that command's own help.
    const bool ofACommand = !c.args.empty() && c.args[0] != "frobnicate";
    const std::string help = ofACommand ? "Try 'selfdoc " + c.args[0] + " --help'.\n" : "Try 'selfdoc --help'.\n";
    EXPECT_TRUE(err_.str().ends_with(help)) << err_.str();
  }
  // Help that was asked for is no mistake: it goes to standard output with code 0.
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(out_.str(), HelpText());
}

}  // namespace
}  // namespace selfdoc::authoring
