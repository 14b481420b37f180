// The tool's command lines as a user types them into a shell, each against
// what it writes and its exit code: help everywhere, --name=VALUE and short
// forms, "--", "-" for standard input, "did you mean" for a slip, and 2 for
// every wrong command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "selfdoc/command_help.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"
#include "tools/shell_run.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;
using testing::RunShell;
using testing::Tool;

struct LineCase {
  std::string arguments;  // after "selfdoc ", through the shell in the scratch directory
  int code;
  std::string out;
  std::string err;
};

class CommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_ + "/v", testing::StandInViewer());
    WriteBytes(dir_ + "/book.txt", "@title T\n@body\nHello.\n");
    WriteBytes(dir_ + "/-dash.txt", "@body\nDash.\n");
  }

  void Expect(const LineCase& c) {
    const std::string command = Tool() + " " + c.arguments;
    const testing::ShellRun ran = RunShell(temp_, "cd " + dir_ + " && " + command);
    EXPECT_EQ(ran.code, c.code) << command << "\n" << ran.err;
    EXPECT_EQ(ran.out, c.out) << command;
    EXPECT_EQ(ran.err, c.err) << command;
  }

  TempDir temp_;
  std::string dir_ = temp_.path();
};

std::string TryHelp(const std::string& command = "") {
  return "Try 'selfdoc " + (command.empty() ? "" : command + " ") + "--help'.\n";
}

TEST_F(CommandLines, EachCaseGivesItsOutputAndCode) {
  const LineCase cases[] = {
      // Help, however it is asked for, and the version.
      {"--help", 0, HelpText(), ""},
      {"-h", 0, HelpText(), ""},
      {"help", 0, HelpText(), ""},
      {"help help", 0, HelpText(), ""},
      {"help --help", 0, HelpText(), ""},
      {"build -h", 0, CommandHelp("build"), ""},
      {"help build", 0, CommandHelp("build"), ""},
      {"build book.txt --nonsense --help", 0, CommandHelp("build"), ""},
      {"view --help", 0, CommandHelp("view"), ""},
      {"help dump", 0, CommandHelp("dump"), ""},
      {"check -h", 0, CommandHelp("check"), ""},
      {"convert -h", 0, CommandHelp("convert"), ""},
      {"bind -h", 0, CommandHelp("bind"), ""},
      {"-V", 0, VersionText(), ""},
      {"--version", 0, VersionText(), ""},
      // Values after "=", glued to a short option, and a long name cut short.
      {"build book.txt --output=out1 --viewer=v", 0, "", ""},
      {"build book.txt -oout2 --viewer v", 0, "", ""},
      {"build book.txt --out out3 --view v", 0, "", ""},
      {"build -o out4 --viewer v -- -dash.txt", 0, "", ""},
      {"build --viewer v -o out5 -t linux-x86_64 book.txt", 2, "", "selfdoc: give --target or --viewer, not both\n" + TryHelp("build")},
      // "--" ends the options: what follows is a file's name, even --help.
      {"build -o out6 --viewer v -- --help", 1, "", "selfdoc: cannot read --help: No such file or directory\n"},
      {"build -- book.txt --help", 2, "", "selfdoc: build takes one MANUSCRIPT\n" + TryHelp("build")},
      // Slips, each with the nearest names.
      {"biuld book.txt", 2, "", "selfdoc: unknown command biuld (did you mean build?)\n" + TryHelp()},
      {"chekc book.txt", 2, "", "selfdoc: unknown command chekc (did you mean check?)\n" + TryHelp()},
      {"frobnicate", 2, "", "selfdoc: unknown command frobnicate\n" + TryHelp()},
      {"help biuld", 2, "", "selfdoc: help: unknown command biuld (did you mean build?)\n" + TryHelp()},
      {"help build view", 2, "", "selfdoc: help takes one COMMAND\n" + TryHelp()},
      {"--verison", 2, "", "selfdoc: unknown option --verison (did you mean --version?)\n" + TryHelp()},
      {"-x", 2, "", "selfdoc: unknown option -x\n" + TryHelp()},
      {"", 2, "", "selfdoc: no command given\n" + TryHelp()},
      {"build book.txt -o out --verbsoe", 2, "",
       "selfdoc: build: unknown option --verbsoe (did you mean --verbose?)\n" + TryHelp("build")},
      {"view book.txt --markdwon", 2, "",
       "selfdoc: view: unknown option --markdwon (did you mean --markdown?)\n" + TryHelp("view")},
      {"build book.txt -o out --v", 2, "",
       "selfdoc: build: option --v is ambiguous: it begins --viewer and --verbose\n" + TryHelp("build")},
      {"build book.txt -o out -q", 2, "", "selfdoc: build: unknown option -q\n" + TryHelp("build")},
      {"build book.txt -o out -t linux-arm46", 2, "",
       "selfdoc: unknown target linux-arm46 (the targets are linux-x86_64, linux-arm64, windows-x64; did you mean "
       "linux-arm64?)\n" + TryHelp("build")},
      // Values missing or given to a flag, options twice, operands wrong.
      {"build book.txt -o", 2, "", "selfdoc: build: -o needs OUTPUT\n" + TryHelp("build")},
      {"build book.txt -o out --target", 2, "", "selfdoc: build: --target needs TARGET\n" + TryHelp("build")},
      {"build book.txt -o out --verbose=yes", 2, "", "selfdoc: build: --verbose takes no value\n" + TryHelp("build")},
      {"build book.txt --output a -o b", 2, "", "selfdoc: build: -o is given twice\n" + TryHelp("build")},
      {"build book.txt", 2, "", "selfdoc: build needs -o OUTPUT\n" + TryHelp("build")},
      {"build -o out", 2, "", "selfdoc: build needs a MANUSCRIPT\n" + TryHelp("build")},
      {"dump a b", 2, "", "selfdoc: dump takes one FILE\n" + TryHelp("dump")},
      {"bind x --image a", 2, "", "selfdoc: bind takes no operand, not \"x\"\n" + TryHelp("bind")},
      {"build --list-targets book.txt", 2, "",
       "selfdoc: build --list-targets takes no other option and no MANUSCRIPT\n" + TryHelp("build")},
      {"check book.txt --markdown --manuscript", 2, "",
       "selfdoc: check: --markdown and --manuscript cannot both be given\n" + TryHelp("check")},
      // "-" is standard input for every command that reads a file.
      {"build - -o out7 --viewer v < book.txt", 0, "", ""},
      {"dump - < out7", 0, "@title T\n@body\nHello.\n", ""},
      {"check - < out7", 0, "(standard input): ok: 1 line, 0 sections, 0 menu entries, not packed, 7 bytes of text\n", ""},
      {"check - < book.txt", 0, "(standard input): ok: 1 line, 0 sections, 0 menu entries, not packed, 7 bytes of text\n", ""},
      {"convert - < book.txt", 0, "@title T\n@body\nHello.\n", ""},
      {"dump - < book.txt", 1, "", "selfdoc: (standard input): no document is bound to this file\n"},
  };
  for (const LineCase& c : cases) Expect(c);
  // The builds above that succeeded made their documents.
  for (const char* name : {"out1", "out2", "out3", "out4", "out7"}) {
    EXPECT_TRUE(fs::exists(dir_ + "/" + name)) << name;
  }
  EXPECT_NE(ReadBytes(dir_ + "/out4").find("Dash."), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ + "/out5"));
  EXPECT_FALSE(fs::exists(dir_ + "/out6"));
}

}  // namespace
}  // namespace selfdoc::authoring
