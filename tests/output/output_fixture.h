#pragma once
// The viewer with its output commands bound, as the frame binds them, on the
// scripted backend (or on the host's files or printer where a test asks).
//
//   OutputHarness h(doc);
//   h.Key('T').Key('W').Text("out.txt").Enter();
//   h.Dispatch();
//   EXPECT_EQ(h.scripted.files.Content("/out.txt"), "\r\n\r\n...");

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "output/output.h"
#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc::testing {

class OutputHarness : public ViewerHarness {
 public:
  explicit OutputHarness(const fixtures::FixtureDocument& doc, const HarnessOptions& options = {})
      : ViewerHarness(doc.BuildBlocks(), options), output(viewer) {
    output.BindCommands();
    ShowFirstPage();
  }
  // Any document, a version-2 one among them.
  explicit OutputHarness(Document loaded, const HarnessOptions& options = {})
      : ViewerHarness(std::move(loaded), options), output(viewer) {
    output.BindCommands();
    ShowFirstPage();
  }

  Output output;

  // Runs body on the scripted backend (it ends when the keys run out).
  RunOutcome Run(const std::function<void()>& body) { return scripted.Run(body); }

  // The status row each time the program waited for a key.
  std::vector<std::string>& RecordStatusAtWaits() {
    // Whole rows, trailing blanks kept: a text that ends in blanks is matched.
    scripted.keys.onWait = [this] { statusAtWaits_.push_back(Row(state().screenRows, true)); };
    return statusAtWaits_;
  }

 private:
  std::vector<std::string> statusAtWaits_;
};

// The status row at some wait began with text.
inline bool Shown(const std::vector<std::string>& status, std::string_view text) {
  return std::any_of(status.begin(), status.end(), [text](const std::string& row) { return row.starts_with(text); });
}

// Lines "Line 1" .. "Line count", output permission as given.
inline fixtures::FixtureDocument NumberedLines(int count, std::uint8_t outputPermission = 2) {
  fixtures::FixtureDocument doc;
  doc.AddLines(count);
  doc.outputPermission = outputPermission;
  return doc;
}

}  // namespace selfdoc::testing
