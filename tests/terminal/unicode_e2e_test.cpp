// A UTF-8 document in a real terminal (a tmux pane at 80 by 25, in a UTF-8
// locale): lines in several scripts, a wide character at the right edge and
// the title line's caption show as written, cell for cell where the pane
// puts them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "built_program.h"
#include "document/document_content.h"
#include "support/temp_dir.h"
#include "support/version2_fixture.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TmuxHarness;

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = {
      "new URL('https://測試')",
      "XHTML™ ≠ ☃",
      "🏁 Basic execution",
      // Marks over and under their letters (the vowel signs, the nasal
      // marks, the nukta, the virama), each sharing its letter's cell.
      "मैं कुछ कहूँ, वे सुनें और पढ़ें।",
      // Spacing vowel signs, each in a column of its own as terminals put it.
      "हिन्दी में किताब पढ़िए।",
      std::string(78, '-') + "測試",  // 測 on columns 79 and 80, 試 past them
  };
  return lines;
}

DocumentContent Unicode() {
  DocumentContent content;
  content.title = "Ünïcödé 測試";
  content.encoding = TextEncoding::kUtf8;
  content.menuEntries = {{"Überblick", 1}, {"Schluss", 1}};
  content.sectionStarts = {1, 7};
  for (const std::string& line : Lines()) content.lines.Add(line);
  content.lines.Add("Ende");
  return content;
}

TEST(UnicodeE2e, LinesInEveryScriptAndTheTitleShowAsWritten) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  fs::path viewer;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("selfdoc-viewer", viewer));
  const testing::TempDir dir;
  const fs::path document = dir / "unicode";
  fs::copy_file(viewer, document);
  const std::vector<std::uint8_t> payload = fixtures::Version2Payload(Unicode());
  std::ofstream(document, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));

  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, {document.string()}, {{"TERM", "xterm-256color"}}));
  // The entry menu first, its entries as written; Enter opens the first.
  ASSERT_TRUE(tmux.WaitForText("Überblick")) << tmux.ScreenText();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Basic execution")) << tmux.ScreenText();
  const std::vector<std::string> rows = tmux.CaptureText();
  ASSERT_GE(rows.size(), 8u) << tmux.ScreenText();
  EXPECT_EQ(rows[0].rfind("Ünïcödé 測試", 0), 0u) << tmux.ScreenText();
  EXPECT_NE(rows[0].find("\u00a7-Überblick"), std::string::npos) << tmux.ScreenText();
  EXPECT_NE(rows[0].find("<I>nfo"), std::string::npos) << tmux.ScreenText();
  EXPECT_EQ(rows[1], Lines()[0]) << tmux.ScreenText();
  EXPECT_EQ(rows[2], Lines()[1]) << tmux.ScreenText();
  EXPECT_EQ(rows[3], Lines()[2]) << tmux.ScreenText();
  EXPECT_EQ(rows[4], Lines()[3]) << tmux.ScreenText();
  EXPECT_EQ(rows[5], Lines()[4]) << tmux.ScreenText();
  // The line goes on past 試: the mark stands in column 80, 測 whole before
  // it would be cut, so it shows as a blank.
  EXPECT_EQ(rows[6], std::string(78, '-') + " »") << tmux.ScreenText();

  // Four columns hidden: the mark on the left edge, whole cells after it.
  tmux.SendKeys({"Right", "Right", "Right", "Right"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.CaptureText()[1] == "«RL('https://測試')"; })) << tmux.ScreenText();
  EXPECT_EQ(tmux.CaptureText()[6], "«" + std::string(73, '-') + "測試") << tmux.ScreenText();

  tmux.SendKeys({"Q"});
  ASSERT_TRUE(tmux.WaitForText("[exit 0]")) << tmux.ScreenText();
}

}  // namespace
}  // namespace selfdoc
