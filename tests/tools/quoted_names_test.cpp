// A file name with a line feed or another control character cannot forge a
// line of check's or build's messages: every message shows it quoted.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "document/block_writer.h"
#include "document/payload.h"
#include "selfdoc/commands.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

// The lines of text, each with its line feed taken off.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline yields no empty last line for text that ends in a line feed: "a\nb\n" gives two lines,
  // and empty text none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// lines is a lower bound: a run may print more, and 0 means it may print nothing.
struct NamedCase {
  const char* name;
  std::vector<std::string> args;  // "NAME" stands for the file's path
  std::size_t lines;              // of standard error
};

TEST(QuotedNames, EveryMessageShowsTheFileNameWithItsControlsQuoted) {
  const TempDir dir;
  // Printed raw, the name would break the message and begin a new line that reads like a good
  // result of check, and ESC [2K would erase a line on a terminal.
  const std::string forged = std::string(dir / "nl") + "\nselfdoc: x.doc: ok: 1 line\x1b[2K";
  // Line feed becomes ^J and ESC becomes ^[; the printable characters stay as they are.
  const std::string quoted = std::string(dir / "nl") + "^Jselfdoc: x.doc: ok: 1 line^[[2K";
  // These lines are stored directly through BlockWriter, not built from a manuscript.
  BlockWriter writer;
  ASSERT_EQ(writer.addLine("{"), WriteResult::kOk);
  ASSERT_EQ(writer.addLine("[Xunclosed"), WriteResult::kOk);
  const std::vector<std::uint8_t> payload = EncodePayload(writer.blocks());
  const std::string bound = testing::StandInViewer() + std::string(payload.begin(), payload.end());
  const std::string warned = "@body\n" + std::string(90, 'w') + "\n";
  const std::string refused = "@body\n[X:touch RAN-unseen\n";
  const std::string viewer = dir / "selfdoc-viewer";
  WriteBytes(viewer, testing::StandInViewer());
  // Empty bytes mean that no file is written, which makes the first case.
  struct File {
    std::string bytes;
    NamedCase run;
  };
  const std::vector<File> files = {
      {"", {"a file that is not there", {"check", "NAME"}, 1}},
      {bound, {"a bound document's warnings", {"check", "NAME"}, 1}},
      {bound, {"dump's notes", {"dump", "NAME"}, 0}},
      {warned, {"a manuscript's warnings", {"check", "--manuscript", "NAME"}, 1}},
      {refused, {"a manuscript's refusal", {"build", "--manuscript", "NAME", "-o", std::string(dir / "out"), "--viewer", viewer}, 1}},
  };
  for (const File& file : files) {
    SCOPED_TRACE(file.run.name);
    // The cases share one path, so the file of the case before must go first.
    std::filesystem::remove(forged);
    if (!file.bytes.empty()) WriteBytes(forged, file.bytes);
    std::vector<std::string> args = file.run.args;
    for (std::string& arg : args) {
      if (arg == "NAME") arg = forged;
    }
    std::ostringstream out;
    std::ostringstream err;
    RunSelfdoc(args, out, err);
    const std::vector<std::string> lines = LinesOf(err.str());
    // Without this, an empty standard error would pass the loop below unseen.
    ASSERT_GE(lines.size(), file.run.lines) << err.str();
    for (const std::string& line : lines) {
      // A name that broke its line would leave pieces without the full quoted form, and they fail
      // here.
      EXPECT_NE(line.find(quoted), std::string::npos) << line;
      EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    }
    // dump is exempt because its standard output is the manuscript, not messages.
    for (const std::string& line : LinesOf(out.str())) EXPECT_TRUE(line.starts_with(quoted) || file.run.args[0] == "dump") << line;
  }
}

}  // namespace
}  // namespace selfdoc::authoring
