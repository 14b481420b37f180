#pragma once
// The systems a document can be built for, and where the tool finds the viewer
// of each. Every target's viewer carries the same payload format; only the
// program around it differs.
//
// Layout, relative to the directory D of the running selfdoc:
//   D/viewers/TARGET/FILE                    the build tree
//   D/../share/selfdoc/viewers/TARGET/FILE   an installed tree (D = PREFIX/bin)
//   D/selfdoc-viewer                         the tool's own system only, as
//                                            older trees have it
// FILE is the target's viewer file name (selfdoc-viewer, selfdoc-viewer.exe).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring {

struct ViewerTarget {
  std::string_view name;        // as --target takes it
  std::string_view viewerFile;  // the viewer's file name on that system
  std::string_view system;      // what a reader runs the document on
  // What a document's file name ends in for its system to run it ("" where
  // any name does).
  std::string_view programSuffix = "";
};

// A new target is one more row here, and its viewer built into the layout
// above (cmake/SelfdocTargets.cmake).
inline constexpr std::array kViewerTargets = {
    ViewerTarget{"linux-x86_64", "selfdoc-viewer", "Linux on x86-64, any distribution, kernel 3.2 or later"},
    ViewerTarget{"linux-arm64", "selfdoc-viewer", "Linux on 64-bit ARM (aarch64), any distribution"},
    ViewerTarget{"windows-x64", "selfdoc-viewer.exe", "64-bit Windows, as a console program", ".exe"},
};

// The target build takes without --target.
inline constexpr std::string_view kDefaultTarget = "linux-x86_64";

// The target of that name, or nothing.
const ViewerTarget* FindViewerTarget(std::string_view name);

// The output name does not end in the target's program suffix (in any case);
// the refusal, with the name it should have, else nothing.
std::optional<std::string> OutputNameProblem(const ViewerTarget& target, std::string_view output);

// The names of every target, joined by ", " (for a message).
std::string ViewerTargetNames();

// The places a target's viewer may lie, in the order they are tried, for a
// tool in toolDirectory; hostTarget names the system the tool itself runs on.
std::vector<std::string> ViewerPlaces(const ViewerTarget& target, const std::string& toolDirectory,
                                      std::string_view hostTarget);

// The first of the places that is a regular file, or nothing.
std::optional<std::string> FindInstalledViewer(const ViewerTarget& target, const std::string& toolDirectory,
                                               std::string_view hostTarget);

// The lines of `build --list-targets`: each target whose viewer is installed,
// its name and the viewer's path.
std::string InstalledTargetsText(const std::string& toolDirectory, std::string_view hostTarget);

// The directory of the running tool; empty when it is unknown.
std::string ToolDirectory();

// The target the tool was built for (where its own viewer is).
std::string_view HostTarget();

}  // namespace selfdoc::authoring
