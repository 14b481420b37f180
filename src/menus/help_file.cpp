#include "menus/help_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_search.h"

namespace selfdoc {

namespace {

constexpr std::string_view kHelpFileName = "HELP.DOC";

}  // namespace

// A data file's search (the current directory, then the PATH), ending in the
// program's own directory, where the help file is installed beside the
// programs. The path is kept whole, however long: the host found the file by
// it.
void FindHelpFile(Viewer& viewer) {
  const Environment& environment = viewer.port().environment();
  FileSystem& files = viewer.port().files();
  std::vector<std::string> directories =
      SearchDirectories(files.Paths(), SearchRule::kDataFile, environment.Variable("PATH"));
  if (std::optional<std::string> own = environment.ProgramDirectory()) directories.push_back(std::move(*own));
  viewer.SetHelpFile(FindInDirectories(files, kHelpFileName, directories, SearchRule::kDataFile));
}

}  // namespace selfdoc
