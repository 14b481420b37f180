#include "menus/help_file.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace selfdoc {

namespace {

constexpr std::string_view kHelpFileName = "HELP.DOC";
constexpr std::size_t kHelpFilePathMax = 80;

}  // namespace

// A full path longer than the viewer keeps is passed over: cut, it would name
// another file. The search goes on along the list, and ends in the program's
// own directory, where the help file is installed beside the programs.
void FindHelpFile(Viewer& viewer) {
  ViewerState& state = viewer.state;
  const Environment& environment = viewer.services().environment;
  const std::optional<std::string> pathVariable = environment.Variable("PATH");
  std::string list = PathSearchList(pathVariable.value_or(""));
  if (const std::optional<std::string> own = environment.ProgramDirectory()) list += ";" + *own;
  state.helpFileFound = false;
  state.helpFilePath.clear();
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::optional<std::string> found =
        SearchFile(viewer.services().files, kHelpFileName, std::string_view(list).substr(start, end - start));
    if (found && found->size() <= kHelpFilePathMax) {
      state.helpFileFound = true;
      state.helpFilePath.assign(*found);
      return;
    }
    start = end + 1;
  }
}

}  // namespace selfdoc
