#include "menus/help_file.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace selfdoc {

namespace {

constexpr std::string_view kHelpFileName = "HELP.DOC";

}  // namespace

// The search goes along the list, and ends in the program's own directory,
// where the help file is installed beside the programs. The path is kept
// whole, however long: the host found the file by it.
void FindHelpFile(Viewer& viewer) {
  const Environment& environment = viewer.port().environment();
  const std::optional<std::string> pathVariable = environment.Variable("PATH");
  std::string list = PathSearchList(pathVariable.value_or(""));
  if (const std::optional<std::string> own = environment.ProgramDirectory()) list += ";" + *own;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::optional<std::string> found =
        SearchFile(viewer.port().files(), kHelpFileName, std::string_view(list).substr(start, end - start));
    if (found) {
      viewer.SetHelpFile(*found);
      return;
    }
    start = end + 1;
  }
  viewer.SetHelpFile(std::nullopt);
}

}  // namespace selfdoc
