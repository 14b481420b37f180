#include "launch/swap_place.h"

#include <optional>

namespace selfdoc {

bool IsFixedDisk(FileSystem& files, std::string_view directory) {
  if (directory.empty()) return false;
  const std::optional<FileEntry> entry = files.FindFirst(directory);
  return entry && !entry->isRegularFile;
}

std::string SwapRoot(const Environment& environment, FileSystem& files) {
  std::string directory;
  for (std::string& place : environment.TemporaryPlaces()) {
    if (IsFixedDisk(files, place)) {
      directory = std::move(place);
      break;
    }
  }
  if (directory.empty()) directory = files.CurrentDirectory();
  if (directory.empty() || !files.Paths().IsDirectorySeparator(directory.back())) directory.push_back('/');
  return directory;
}

bool IsStaleSwapFile(const DateTime& fileTime, const DateTime& today) {
  return fileTime.day < today.day - 1 || fileTime.month < today.month - 1;
}

std::string ChooseSwapPath(FileSystem& files, const Clock& clock, std::string_view root, SwapFileName& name,
                           SwapFiles* swapFiles) {
  const std::string directory(root);
  for (;;) {
    const std::string path = directory + name.str();
    const std::optional<FileEntry> entry = files.FindFirst(path);
    if (!entry) break;
    // The next pass finds the name free; one that cannot be deleted is in
    // the way like a file in use, or the search would never end.
    // A copy of a killed viewer's memory is not left lying for days; one
    // that a live viewer holds is its own, however old.
    const bool held = swapFiles != nullptr && swapFiles->Held(path);
    const bool left =
        !held && (IsStaleSwapFile(entry->modified, clock.Now()) || (swapFiles != nullptr && swapFiles->OwnerGone(path)));
    if (left && files.Delete(path) == kOk) continue;
    if (name[kSwapDigit] < '9') ++name[kSwapDigit];
    if (name[kSwapDigit] == '9') break;
  }
  return directory + name.str();
}

}  // namespace selfdoc
