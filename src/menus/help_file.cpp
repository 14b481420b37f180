#include "menus/help_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_search.h"

namespace selfdoc {

namespace {

constexpr std::string_view kHelpFileName = "HELP.DOC";
// Where an installation keeps the programs' data, beside their bin/.
constexpr std::string_view kDataDirectory = "share";
constexpr std::string_view kDataFolder = "selfdoc";

// The directory above directory, as written; nullopt for a root (or a
// name without one). The program's own directory is the host's resolved
// one, so the name's parent is the directory's.
std::optional<std::string> ParentDirectory(const PathRules& rules, std::string_view directory) {
  std::size_t end = directory.size();
  while (end > 0 && rules.IsDirectorySeparator(directory[end - 1])) --end;
  std::size_t cut = end;
  while (cut > 0 && !rules.IsDirectorySeparator(directory[cut - 1])) --cut;
  if (cut == 0 || cut == end) return std::nullopt;
  std::size_t parentEnd = cut;
  while (parentEnd > 1 && rules.IsDirectorySeparator(directory[parentEnd - 1])) --parentEnd;
  std::string parent(directory.substr(0, parentEnd));
  if (rules.drives && parent.ends_with(':')) parent.push_back(rules.directorySeparators.front());  // "C:\"
  return parent;
}

}  // namespace

// A data file's search (the current directory, then the PATH), ending in the
// program's own directory, where the help file lies in the build tree, and in
// the data directory beside it (../share/selfdoc), where it is installed.
// The path is kept whole, however long: the host found the file by it.
void FindHelpFile(Viewer& viewer) {
  const Environment& environment = viewer.port().environment();
  FileSystem& files = viewer.port().files();
  const PathRules& rules = files.Paths();
  std::vector<std::string> directories =
      SearchDirectories(rules, SearchRule::kDataFile, environment.Variable("PATH"));
  if (const std::optional<std::string> own = environment.ProgramDirectory()) {
    directories.push_back(*own);
    if (const std::optional<std::string> parent = ParentDirectory(rules, *own)) {
      directories.push_back(rules.Joined(rules.Joined(*parent, kDataDirectory), kDataFolder));
    }
  }
  viewer.SetHelpFile(FindInDirectories(files, kHelpFileName, directories, SearchRule::kDataFile));
}

}  // namespace selfdoc
