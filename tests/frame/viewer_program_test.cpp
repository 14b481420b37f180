// The built viewer program, run as a user runs it: what it does when the
// document bound to it is missing or damaged.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "document/image_layout.h"
#include "document/payload.h"
#include "document/viewer_identity.h"
#include "support/image_builder.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Where the program's standard output goes.
enum class StandardOutput {
  kCollected,   // a pipe the test reads
  kClosedPipe,  // a pipe whose reader has gone
  kFullDisk,    // /dev/full
  kTerminal,    // a pseudo-terminal, standard input staying /dev/null
};

// Runs path with stdin from /dev/null and collects its two outputs; locale,
// when given, is the program's LC_ALL.
ProgramRun RunProgram(const std::string& path, StandardOutput output = StandardOutput::kCollected,
                      const char* locale = nullptr, const std::vector<std::string>& arguments = {}) {
  ProgramRun run;
  int outPipe[2];
  int errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return run;
  // The terminal's master side stays open while the program runs: without it
  // the terminal hangs up.
  int master = -1;
  int terminal = -1;
  if (output == StandardOutput::kTerminal) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return run;
    terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0) return run;
  }
  if (output == StandardOutput::kClosedPipe) ::close(outPipe[0]);
  const pid_t child = ::fork();
  if (child < 0) return run;
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, 0);
    ::dup2(output == StandardOutput::kFullDisk   ? ::open("/dev/full", O_WRONLY)
           : output == StandardOutput::kTerminal ? terminal
                                                 : outPipe[1],
           1);
    ::dup2(errPipe[1], 2);
    if (output != StandardOutput::kClosedPipe) ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (locale != nullptr) ::setenv("LC_ALL", locale, 1);
    std::vector<const char*> argv = {path.c_str()};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    ::execv(path.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (terminal >= 0) ::close(terminal);
  // A closed pipe's read end is gone already: only standard error is read.
  const bool readOutput = output != StandardOutput::kClosedPipe;
  pollfd fds[2] = {{readOutput ? outPipe[0] : -1, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = readOutput ? 2 : 1;
  while (open > 0 && ::poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  ::waitpid(child, &run.status, 0);
  if (master >= 0) ::close(master);
  return run;
}

std::string ViewerPath() {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  return std::string(build != nullptr ? build : ".") + "/selfdoc-viewer";
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Thirty lines; the output permission 0 forbids printing and files.
std::vector<std::uint8_t> FixturePayload(std::uint8_t outputPermission = 0) {
  fixtures::FixtureDocument doc;
  doc.AddLines(30);
  doc.outputPermission = outputPermission;
  return EncodePayload(doc.BuildBlocks());
}

// A copy of the viewer named guide-copy with tail appended, in a temp dir.
class BoundCopy {
 public:
  explicit BoundCopy(const std::vector<std::uint8_t>& tail) : path_(dir_ / "guide-copy") {
    std::vector<std::uint8_t> bytes = ReadFile(ViewerPath());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ::chmod(path_.c_str(), 0755);
  }
  const std::string& path() const { return path_; }

 private:
  testing::TempDir dir_;
  std::string path_;
};

void ExpectOneLineRefusal(const ProgramRun& run, const std::string& start, const std::string& contains) {
  ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << run.err;
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_EQ(run.out, "") << "the terminal must be left untouched";
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
  EXPECT_NE(run.err.find(contains), std::string::npos) << run.err;
}

TEST(ViewerProgram, WithoutADocumentSaysSoInOneLineAndExitsWithOne) {
  ASSERT_TRUE(fs::exists(ViewerPath())) << ViewerPath();
  const ProgramRun run = RunProgram(ViewerPath());
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "selfdoc-viewer: " + std::string(kNoPayloadError) + "\n");
}

TEST(ViewerProgram, IntoAPipeADocumentThatForbidsFilesSaysItsAuthorDoesNotAllowIt) {
  // Every permission but "print and files" keeps the author's text in the viewer.
  for (const std::uint8_t permission : std::initializer_list<std::uint8_t>{0, 1, 3, 4}) {
    SCOPED_TRACE(static_cast<int>(permission));
    const BoundCopy copy(FixturePayload(permission));
    ExpectOneLineRefusal(RunProgram(copy.path()), "guide-copy: ",
                         "the author of this document does not allow its text to be written out");
  }
}

TEST(ViewerProgram, ATerminalOnOutputWithoutOneOnInputSaysBothMustBeTerminals) {
  for (const std::uint8_t permission : std::initializer_list<std::uint8_t>{0, 2}) {
    SCOPED_TRACE(static_cast<int>(permission));
    const BoundCopy copy(FixturePayload(permission));
    const ProgramRun run = RunProgram(copy.path(), StandardOutput::kTerminal);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.err, "guide-copy: standard input and output must be a terminal\n");
  }
}

// --help and --version answer with code 0 on a terminal and into a pipe,
// whatever the author allows; --help in a few lines.
TEST(ViewerProgram, HelpAndVersionAreAnsweredWithCodeZero) {
  for (const std::uint8_t permission : std::initializer_list<std::uint8_t>{0, 2}) {
    SCOPED_TRACE(static_cast<int>(permission));
    const BoundCopy copy(FixturePayload(permission));
    for (const StandardOutput output : {StandardOutput::kCollected, StandardOutput::kTerminal}) {
      for (const char* asked : {"--help", "--version"}) {
        const ProgramRun run = RunProgram(copy.path(), output, nullptr, {asked});
        ASSERT_TRUE(WIFEXITED(run.status)) << asked;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << asked << ": " << run.err;
        EXPECT_EQ(run.err, "") << asked;
      }
    }
    const ProgramRun help = RunProgram(copy.path(), StandardOutput::kCollected, nullptr, {"--help"});
    EXPECT_EQ(help.out.rfind("guide-copy: Fixture\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("SELFDOC_PRINTER"), std::string::npos) << help.out;
    EXPECT_LE(std::count(help.out.begin(), help.out.end(), '\n'), 10);
    const ProgramRun version = RunProgram(copy.path(), StandardOutput::kCollected, nullptr, {"--version"});
    EXPECT_EQ(version.out, "selfdoc-viewer " SELFDOC_VERSION "\n" + std::string(kViewerIdentity) + "\n");
  }
}

// A colour parameter out of range is refused into a pipe as on a terminal,
// with the same words and code; one in range writes the text.
TEST(ViewerProgram, ABadColourParameterIsRefusedIntoAPipeToo) {
  const BoundCopy copy(FixturePayload(2));
  const ProgramRun bad = RunProgram(copy.path(), StandardOutput::kCollected, nullptr, {"99"});
  ASSERT_TRUE(WIFEXITED(bad.status));
  EXPECT_EQ(WEXITSTATUS(bad.status), 0);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "Valid colours 0..18\n");
  const ProgramRun good = RunProgram(copy.path(), StandardOutput::kCollected, nullptr, {"12"});
  EXPECT_EQ(WEXITSTATUS(good.status), 0);
  EXPECT_EQ(good.out.rfind("Line 1\n", 0), 0u) << good.out.substr(0, 40);
}

// A document that allows files: margin, emphasis, a screen-only line, the
// hidden page-break character, a form feed, box lines and a picture line.
std::vector<std::uint8_t> TextPayload() {
  fixtures::FixtureDocument doc;
  doc.outputPermission = 2;
  doc.leftMargin = 2;
  doc.hiddenChar = '~';
  doc.AddLine("Plain " + fixtures::kEmphasis1 + "bold" + fixtures::kControl5 + " word");
  doc.AddLine("-C-only on screen");
  doc.AddLine("~");
  doc.AddLine("a\fb");
  doc.AddLine(fixtures::Code(0xC9) + fixtures::Code(0xCD) + fixtures::Code(0xBB) + fixtures::Code(0x01));
  doc.AddLine(fixtures::PictureCharLine({{'#', 3}}));
  return EncodePayload(doc.BuildBlocks());
}

TEST(ViewerProgram, IntoAPipeWritesTheManuscriptAsText) {
  const BoundCopy copy(TextPayload());
  const ProgramRun utf8 = RunProgram(copy.path(), StandardOutput::kCollected, "C.UTF-8");
  ASSERT_TRUE(WIFEXITED(utf8.status));
  EXPECT_EQ(WEXITSTATUS(utf8.status), 0) << utf8.err;
  EXPECT_EQ(utf8.err, "");
  EXPECT_EQ(utf8.out,
            "  Plain bold word\n"
            "  \n"
            "  a b\n"
            "  \u2554\u2550\u2557\u263A\n"
            "  ###\n");

  // Another locale gets each character's ASCII stand-in: the text may end on
  // a terminal, which would act on the bytes themselves.
  const ProgramRun bytes = RunProgram(copy.path(), StandardOutput::kCollected, "C");
  EXPECT_EQ(WEXITSTATUS(bytes.status), 0) << bytes.err;
  EXPECT_EQ(bytes.out, "  Plain bold word\n  \n  a b\n  +=+@\n  ###\n");

  // The emphasis marked as T marks it, where the reader asks.
  for (const char* setting : {"SELFDOC_PLAIN=marks", "SELFDOC_PLAIN=other"}) {
    const ProgramRun marked =
        RunProgram("/usr/bin/env", StandardOutput::kCollected, "C.UTF-8", {setting, copy.path()});
    EXPECT_EQ(WEXITSTATUS(marked.status), 0) << marked.err;
    const bool marks = std::string_view(setting) == "SELFDOC_PLAIN=marks";
    EXPECT_EQ(marked.out.substr(0, marked.out.find('\n')), marks ? "  Plain <bold> word" : "  Plain bold word") << setting;
  }
}

TEST(ViewerProgram, AFullDiskEndsWithAMessageAndCodeOne) {
  const BoundCopy copy(TextPayload());
  const ProgramRun run = RunProgram(copy.path(), StandardOutput::kFullDisk);
  ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0);
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_EQ(run.err, "guide-copy: cannot write the text: No space left on device\n");
}

// A reader that has gone is no failure: the text stops there, quietly, with
// code 0.
TEST(ViewerProgram, APipeWhoseReaderHasGoneEndsQuietlyWithCodeZero) {
  const BoundCopy copy(TextPayload());
  const ProgramRun run = RunProgram(copy.path(), StandardOutput::kClosedPipe);
  ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0);
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.err, "");
}

// More text than a pipe holds, read by `head -1` under `set -o pipefail`: the
// pipeline succeeds and the viewer says nothing.
TEST(ViewerProgram, HeadOfALargeTextIsAQuietPipeline) {
  fixtures::FixtureDocument doc;
  doc.outputPermission = 2;
  doc.leftMargin = 4;
  for (int i = 1; i <= 1200; ++i) doc.AddLine("Line " + std::to_string(i) + " " + std::string(60, static_cast<char>('a' + i % 26)));
  const BoundCopy copy(EncodePayload(doc.BuildBlocks()));
  const testing::TempDir dir;
  const std::string err = dir.path() + "/err";
  const std::string out = dir.path() + "/out";
  const std::string script = "set -o pipefail; '" + copy.path() + "' 2>'" + err + "' | head -1 >'" + out + "'";
  const ProgramRun shell = RunProgram("/bin/bash", StandardOutput::kCollected, nullptr, {"-c", script});
  ASSERT_TRUE(WIFEXITED(shell.status));
  EXPECT_EQ(WEXITSTATUS(shell.status), 0) << "the pipeline's status";
  EXPECT_EQ(ReadFile(err).size(), 0u) << "nothing on standard error";
  const std::vector<std::uint8_t> first = ReadFile(out);
  EXPECT_EQ(std::string(first.begin(), first.end()), "    Line 1 " + std::string(60, 'b') + "\n");
  // The whole text is larger than a pipe holds.
  const ProgramRun whole = RunProgram(copy.path());
  EXPECT_GT(whole.out.size(), 65536u);
}

struct DamageCase {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  const char* says;
};

class ViewerProgramDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ViewerProgramDamaged, RefusesInOneLineNamedAfterTheProgramAndExitsWithOne) {
  std::vector<std::uint8_t> payload = FixturePayload();
  GetParam().damage(payload);
  const BoundCopy copy(payload);
  SCOPED_TRACE(GetParam().what);
  ExpectOneLineRefusal(RunProgram(copy.path()), "guide-copy: ", GetParam().says);
}

// A payload that is there but does not hold is told to the reader as a
// damaged file; only a program without one speaks of binding.
TEST_P(ViewerProgramDamaged, TellsTheReaderThatTheFileIsDamaged) {
  std::vector<std::uint8_t> payload = FixturePayload();
  GetParam().damage(payload);
  const BoundCopy copy(payload);
  SCOPED_TRACE(GetParam().what);
  const ProgramRun run = RunProgram(copy.path());
  const bool unbound = std::string_view(GetParam().says) == "no document is bound";
  EXPECT_EQ(run.err.rfind("guide-copy: this file is damaged (" + copy.path() + ": the bound document ", 0) == 0, !unbound)
      << run.err;
  EXPECT_EQ(run.err.find("selfdoc build") != std::string::npos, unbound) << run.err;
}

// Where the trailer starts; its fields: magic (8), version, image size,
// dictionary size, n1, n2, checksum (4 each).
std::size_t TrailerAt(const std::vector<std::uint8_t>& p) { return p.size() - kTrailerSize; }

INSTANTIATE_TEST_SUITE_P(
    Table, ViewerProgramDamaged,
    ::testing::Values(
        DamageCase{"a byte of the text changed",
                   [](std::vector<std::uint8_t>& p) { p[layout::kImageSize + layout::kDictionarySize + 3] ^= 0x20; },
                   "checksum mismatch"},
        DamageCase{"the payload cut short before its trailer",
                   [](std::vector<std::uint8_t>& p) { p.erase(p.begin(), p.begin() + 1000); }, "damaged"},
        DamageCase{"the end of the trailer cut off",
                   [](std::vector<std::uint8_t>& p) { p.resize(p.size() - 5); }, "no document is bound"},
        DamageCase{"another format version",
                   [](std::vector<std::uint8_t>& p) { PutU32(p, TrailerAt(p) + 8, 3); }, "format version 3"},
        DamageCase{"an image of the wrong size",
                   [](std::vector<std::uint8_t>& p) { PutU32(p, TrailerAt(p) + 12, 1000); }, "wrong sizes"},
        DamageCase{"a volume larger than a volume can be",
                   [](std::vector<std::uint8_t>& p) { PutU32(p, TrailerAt(p) + 20, 70000); }, "wrong sizes"},
        DamageCase{"blocks that do not hold, with a right checksum",
                   [](std::vector<std::uint8_t>& p) {
                     p[layout::kTitleLineCount] = 9;
                     const std::span<const std::uint8_t> blocks(p.data(), p.size() - kTrailerSize);
                     PutU32(p, TrailerAt(p) + 28, Crc32(blocks));
                   },
                   "invalid"}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return "Case" + std::to_string(param.index); });

}  // namespace
}  // namespace selfdoc
