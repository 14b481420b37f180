#pragma once
// A document of nested sections over some thousand lines, for the tests that
// run it built for another target (under Wine or qemu-user) beside the same
// document built for this machine: the same keys go to both panes, and the
// other target's pane must come to this machine's screen at every step,
// from the entry menu (the document's table of contents) to its last line.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/payload.h"
#include "platform/host/posix_random_access_file.h"
#include "tmux_harness.h"

namespace selfdoc::testing {

// A payload version the tests bind the document in: the tool's options
// for it, the version the document must then carry, and the tests' name.
struct CrossTargetFormat {
  const char* options;
  int version;
  const char* name;
};

// The versions the tool writes that the viewer shows.
inline const std::vector<CrossTargetFormat>& CrossTargetFormats() {
  static const std::vector<CrossTargetFormat> formats = {{"--format 1", 1, "Version1"}, {"--format 2", 2, "Version2"}};
  return formats;
}

inline std::string CrossTargetFormatName(const ::testing::TestParamInfo<CrossTargetFormat>& info) {
  return info.param.name;
}

// The Markdown manuscript: three sections of two or three subsections, each
// part a list long enough that the document spans many screens.
inline std::string NestedSectionsMarkdown() {
  const struct {
    const char* heading;
    const char* subsections[3];
  } sections[] = {
      {"Arriving", {"By train", "By ferry", "On foot over the dunes"}},
      {"Staying", {"Harbour inns", "Camping on the point", nullptr}},
      {"Leaving", {"The last tide", "Tickets and timetables", nullptr}},
  };
  std::string text = "---\ntitle: Harbour field guide\n---\n\n";
  auto part = [&](const std::string& name) {
    for (int note = 1; note <= 120; ++note) {
      text += "- " + name + ", note " + std::to_string(note) + ": the tide turns at " + std::to_string(note % 12 + 1) +
              " o'clock.\n";
    }
    text += "\n";
  };
  for (const auto& section : sections) {
    text += std::string("# ") + section.heading + "\n\n";
    part(section.heading);
    for (const char* subsection : section.subsections) {
      if (subsection == nullptr) continue;
      text += std::string("## ") + subsection + "\n\n";
      part(subsection);
    }
  }
  text += "The last note of the guide.\n";
  return text;
}

// The text a shell command writes on its standard output and error, and
// whether it succeeded.
inline bool RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return false;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Binds manuscript into out for target with the tool of the build under test,
// in the payload version format asks for; a failure of the test with the
// tool's words when it refuses, or when the document carries another
// version.
inline void BuildForTarget(const std::filesystem::path& manuscript, const std::string& target,
                           const CrossTargetFormat& format, const std::filesystem::path& out) {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  ASSERT_NE(build, nullptr) << "SELFDOC_BUILD_DIR names the build directory";
  const std::string options = format.options;
  const std::string command = ShellQuoted((std::filesystem::path(build) / "selfdoc").string()) + " build " +
                              ShellQuoted(manuscript.string()) + " -o " + ShellQuoted(out.string()) + " --target " +
                              target + (options.empty() ? "" : " " + options);
  std::string output;
  ASSERT_TRUE(RunCommand(command, output)) << command << "\n" << output;
  const LoadResult loaded = LoadPayloadFromFile(out.string(), OpenRandomAccessFile);
  ASSERT_TRUE(loaded.document.has_value()) << out << ": " << loaded.error;
  EXPECT_EQ(loaded.document->formatVersion(), format.version) << out;
}

// The manuscript written into dir; its path.
inline std::filesystem::path WriteNestedSectionsManuscript(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / "harbour.md";
  std::ofstream(path) << NestedSectionsMarkdown();
  return path;
}

// One step of the walk through the document: the keys both panes get, a
// text this machine's pane shows after them (none: the screens are compared
// only), and in a version-2 document a text its table of contents shows or
// no longer shows.
struct CrossTargetStep {
  std::vector<std::string> keys;
  const char* step;
  const char* shows;
  const char* version2Shows = nullptr;
  const char* version2Hides = nullptr;
};

inline const std::vector<CrossTargetStep>& CrossTargetSteps() {
  static const std::vector<CrossTargetStep> steps = {
      {{}, "the start: the entry menu", "Arriving", "By train"},
      {{"Left"}, "Left on the first entry", nullptr, nullptr, "By train"},
      {{"Right"}, "Right on the first entry", nullptr, "By train"},
      {{"Down"}, "Down on the menu", nullptr},
      {{"Enter"}, "Enter: a section", ", note 1: "},
      {{"NPage"}, "PgDn", nullptr},
      {{"End"}, "End: the document's last screen", "The last note of the guide."},
      {{"PPage"}, "PgUp", nullptr},
      {{"Escape"}, "Esc: the entry menu", nullptr},
      {{"End"}, "End on the menu", nullptr},
      {{"Enter"}, "Enter: the last entry's section", nullptr},
      {{"Escape"}, "Esc: the entry menu again", nullptr},
  };
  return steps;
}

// A pane's rows without the blank ones at the bottom.
inline std::vector<std::string> PaneRows(TmuxHarness& pane) {
  std::vector<std::string> rows = pane.CaptureText();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Polls until the pane stops changing (two captures alike, a little apart).
inline std::vector<std::string> SettledRows(TmuxHarness& pane) {
  std::vector<std::string> last = PaneRows(pane);
  pane.WaitUntil([&] {
    usleep(150 * 1000);
    std::vector<std::string> now = PaneRows(pane);
    const bool same = now == last && !now.empty();
    last = std::move(now);
    return same;
  });
  return last;
}

// Keys the other target's pane gets as other bytes than tmux sends for
// them: a key name and the bytes.
using KeyBytes = std::vector<std::pair<std::string, std::string>>;

// Walks both panes through CrossTargetSteps(): at each step the other
// target's pane must show what this machine's shows (waiting up to timeout
// for it, the other target being emulated), and a version-2 document's table
// of contents opens and closes.
inline void ExpectSameWalk(TmuxHarness& here, TmuxHarness& there, const CrossTargetFormat& format,
                           std::chrono::milliseconds timeout, const KeyBytes& thereKeyBytes = {}) {
  for (const CrossTargetStep& step : CrossTargetSteps()) {
    here.SendKeys(step.keys);
    for (const std::string& key : step.keys) {
      const auto bytes = std::find_if(thereKeyBytes.begin(), thereKeyBytes.end(),
                                      [&](const auto& entry) { return entry.first == key; });
      if (bytes != thereKeyBytes.end()) {
        there.SendLiteral(bytes->second);
      } else {
        there.SendKeys({key});
      }
    }
    if (step.shows != nullptr) {
      ASSERT_TRUE(here.WaitForText(step.shows)) << "after " << step.step << "\n" << here.ScreenText();
    }
    const std::vector<std::string> expected = SettledRows(here);
    if (format.version == 2) {
      const std::string screen = here.ScreenText();
      if (step.version2Shows != nullptr) {
        EXPECT_NE(screen.find(step.version2Shows), std::string::npos) << "after " << step.step << "\n" << screen;
      }
      if (step.version2Hides != nullptr) {
        EXPECT_EQ(screen.find(step.version2Hides), std::string::npos) << "after " << step.step << "\n" << screen;
      }
    }
    std::vector<std::string> shown;
    there.WaitUntil(
        [&] {
          shown = PaneRows(there);
          return shown == expected;
        },
        timeout);
    ASSERT_EQ(shown, expected) << "after " << step.step << "\nthis machine:\n"
                               << here.ScreenText() << "\nthe other target:\n"
                               << there.ScreenText();
  }
  here.SendKeys({"Q"});
  there.SendKeys({"Q"});
  EXPECT_TRUE(here.WaitForText("[exit 0]")) << here.ScreenText();
  EXPECT_TRUE(there.WaitForText("[exit 0]", timeout)) << there.ScreenText();
}

}  // namespace selfdoc::testing
