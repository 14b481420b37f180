// --format on the command line, and what build, check and dump say and do
// with a version-2 document.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "selfdoc/commands.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"
#include "tools/repeated_text.h"

namespace selfdoc::authoring {
namespace {

using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

class FormatOption : public ::testing::Test {
 protected:
  void SetUp() override {
    viewer_ = dir_ + "/selfdoc-viewer";
    WriteBytes(viewer_, testing::StandInViewer());
    WriteBytes(book_, "@body\n" + testing::Repeated("x\n", 16801));
  }
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunSelfdoc(args, out_, err_);
  }
  // Members are initialised in the order they are declared: temp_ must stay before dir_, and dir_
  // before book_.
  TempDir temp_;
  std::string dir_ = temp_.path();
  std::string viewer_;
  std::string book_ = dir_ + "/book.txt";
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(FormatOption, TakesOneOrTwo) {
  for (const std::string command : {"build", "view", "convert", "check"}) {
    std::vector<std::string> args = {command, book_, "--format", "3"};
    if (command == "build") args.insert(args.end(), {"-o", dir_ + "/out"});
    EXPECT_EQ(Run(args), 2) << command;
    // rfind from position 0 finds the message at the very start or not at all; more text may
    // follow it.
    EXPECT_EQ(err_.str().rfind(std::string("selfdoc: ") + command + ": --format takes 1 (the classic payload) or 2, not 3\n", 0), 0u)
        << err_.str();
  }
}

TEST_F(FormatOption, Format1RefusesWithTheClassicMessage) {
  EXPECT_EQ(Run({"check", book_, "--format", "1"}), 1);
  EXPECT_EQ(err_.str(), book_ + ":16802: more than 16800 lines\n");
  EXPECT_EQ(Run({"build", book_, "--format", "1", "-o", dir_ + "/book", "--viewer", viewer_}), 1);
  EXPECT_EQ(err_.str(), book_ + ":16802: more than 16800 lines\n");
}

TEST_F(FormatOption, BuildCheckAndDumpOfAVersion2Document) {
  // No --format is given here: the length of the text makes it version 2, and check gives that as
  // the reason.
  ASSERT_EQ(Run({"check", book_}), 0) << err_.str();
  EXPECT_EQ(out_.str(), book_ + ": ok: 16801 lines, 0 sections, 0 menu entries, not packed, 33602 bytes of text, "
                                "payload version 2: 16801 lines (at most 16800)\n");
  const std::string bound = dir_ + "/book";
  ASSERT_EQ(Run({"build", book_, "-o", bound, "--viewer", viewer_, "--verbose"}), 0) << err_.str();
  // The bound file is the viewer's bytes and the payload, so the difference in size is the
  // payload's.
  const std::size_t payload = ReadBytes(bound).size() - testing::StandInViewer().size();
  EXPECT_EQ(out_.str(), book_ + ": 16801 lines, 0 menu picture lines, 0 sections, 0 menu entries\n" + book_ +
                            ": payload version 2: 16801 lines (at most 16800)\n" + book_ +
                            ": not packed: 33602 bytes of text, in a payload of " + std::to_string(payload) + " bytes\n");
  ASSERT_EQ(Run({"check", bound}), 0) << err_.str();
  EXPECT_EQ(out_.str(), bound + ": ok: 16801 lines, 0 sections, 0 menu entries, not packed, 33602 bytes of text, payload version 2\n");
  ASSERT_EQ(Run({"dump", bound}), 0) << err_.str();
  const std::string dumped = dir_ + "/dumped.txt";
  // Saved to a file now, since the next Run empties out_.
  WriteBytes(dumped, out_.str());
  EXPECT_EQ(out_.str(), ReadBytes(book_));
  ASSERT_EQ(Run({"build", dumped, "-o", dir_ + "/again", "--viewer", viewer_}), 0) << err_.str();
  EXPECT_EQ(ReadBytes(dir_ + "/again"), ReadBytes(bound));
}

// A viewer that carries a version-2 document is stripped of it before the
// new one is bound, as one that carries a classic document is.
TEST_F(FormatOption, AViewerCarryingAVersion2DocumentIsStrippedOfIt) {
  const std::string carrying = dir_ + "/carrying";
  ASSERT_EQ(Run({"build", book_, "-o", carrying, "--viewer", viewer_}), 0) << err_.str();
  const std::string small = dir_ + "/small.txt";
  for (const std::string format : {"1", "2"}) {
    WriteBytes(small, "@body\nsmall\n");
    ASSERT_EQ(Run({"build", small, "--format", format, "-o", dir_ + "/plain", "--viewer", viewer_}), 0) << err_.str();
    ASSERT_EQ(Run({"build", small, "--format", format, "-o", dir_ + "/rebound", "--viewer", carrying}), 0) << err_.str();
    // A remainder of the old document would make rebound differ from plain, which was bound to the
    // bare viewer.
    EXPECT_EQ(ReadBytes(dir_ + "/rebound"), ReadBytes(dir_ + "/plain")) << format;
  }
}

}  // namespace
}  // namespace selfdoc::authoring
