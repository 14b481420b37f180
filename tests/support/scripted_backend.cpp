/*
 * Keeps the host's services in memory for scripted runs: keys come from a queue, variables and
 * files from maps, and the end of a run becomes a RunOutcome. Nearly every file operation first
 * turns its path into an absolute one with FullPath, so the names a test puts in readOnly,
 * terminals and the other sets must be absolute too. A file opened for writing finds its entry by
 * path at each write, while one opened for reading walks a copy. Run is the outermost call, where
 * the exceptions that end a run stop unwinding.
 */
#include "support/scripted_backend.h"

#include <algorithm>

namespace selfdoc {

// Pauses only hold back KeyWaiting, so a wait drops those at the front; a script with nothing but
// pauses left is exhausted. The wait that throws is counted in waitCount as well.
KeyEvent ScriptedKeys::WaitKey() {
  ++waitCount;
  // Runs before the test for an empty queue, so a key pushed from here still keeps the run going.
  if (onWait) onWait();
  while (!queue_.empty() && queue_.front().pause) queue_.pop_front();
  if (queue_.empty()) throw ScriptExhausted{};
  const Entry entry = queue_.front();
  queue_.pop_front();
  if (entry.resizeRows && display_ != nullptr) display_->SetRowCount(*entry.resizeRows);
  return entry.event;
}

std::size_t ScriptedKeys::Pending() const {
  return static_cast<std::size_t>(
      std::count_if(queue_.begin(), queue_.end(), [](const Entry& e) { return !e.pause; }));
}

// A variable that is unset or empty adds no place, and /tmp comes last, so the list has at least
// one entry.
std::vector<std::string> ScriptedEnvironment::TemporaryPlaces() const {
  std::vector<std::string> places;
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const auto found = variables.find(std::string_view(variable));
    if (found != variables.end() && !found->second.empty()) places.push_back(found->second);
  }
  places.emplace_back("/tmp");
  return places;
}

std::optional<std::string> ScriptedEnvironment::Variable(std::string_view name) const {
  const auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

namespace {

// "/a/b" gives "/a", while "/a" and "/" both give "/". Walking upwards therefore ends at the root.
std::string ParentOf(const std::string& fullPath) {
  const auto slash = fullPath.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return fullPath.substr(0, slash);
}

std::string BaseName(const std::string& fullPath) {
  const auto slash = fullPath.find_last_of('/');
  return slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
}

// An open file of a MemoryFileSystem: reads walk a copy of the content taken at
// open time; writes go straight into the file system's entry.
class MemoryTextFile : public TextFile {
 public:
  // Reading.
  explicit MemoryTextFile(std::string content) : content_(std::move(content)), reading_(true) {}
  // Writing.
  MemoryTextFile(MemoryFileSystem& files, std::string path) : files_(&files), path_(std::move(path)) {}

  // Takes the text up to the next line feed and drops one CR before it. "a\r\nb" gives "a" and
  // moves the position to 3, then gives "b" and moves it to 4, the end. Reading on from there
  // still returns kOk with an empty line, so callers must ask AtEnd.
  int ReadLine(std::string& line) override {
    line.clear();
    if (closed_) return kFileNotOpen;
    if (!reading_) return kFileNotOpenForInput;
    const auto end = content_.find('\n', position_);
    const std::size_t stop = end == std::string::npos ? content_.size() : end;
    line = content_.substr(position_, stop - position_);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    position_ = end == std::string::npos ? content_.size() : end + 1;
    return kOk;
  }
  bool AtEnd() override { return !reading_ || closed_ || position_ >= content_.size(); }
  int Write(std::string_view text) override {
    if (closed_) return kFileNotOpen;
    if (reading_) return kFileNotOpenForOutput;
    // Looked up anew each time because the entry may have been deleted since the open; the write
    // then reports kInvalidHandle.
    const auto found = files_->files.find(path_);
    if (found == files_->files.end()) return kInvalidHandle;
    std::string& content = found->second.content;
    // A full disk still takes what fits: with a limit of 10 and 8 bytes present, a write of 5
    // stores 2 and returns kDiskFull. The std::min keeps the unsigned subtraction from wrapping
    // when the content is already past the limit.
    if (files_->diskFullAt && content.size() + text.size() > *files_->diskFullAt) {
      content.append(text.substr(0, *files_->diskFullAt - std::min(content.size(), *files_->diskFullAt)));
      return kDiskFull;
    }
    content.append(text);
    return kOk;
  }
  int Close() override {
    if (closed_) return kFileNotOpen;
    closed_ = true;
    return kOk;
  }

 private:
  std::string content_;
  std::size_t position_ = 0;
  bool reading_ = false;
  bool closed_ = false;
  MemoryFileSystem* files_ = nullptr;
  std::string path_;
};

}  // namespace

std::string MemoryFileSystem::FullPath(std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  if (currentDirectory == "/") return "/" + std::string(name);
  return currentDirectory + "/" + std::string(name);
}

bool MemoryFileSystem::ParentExists(const std::string& fullPath) const {
  return directories.contains(ParentOf(fullPath));
}

// Inserts the directory and then its parents until it meets one already known. With only "/"
// present, "/a/b/" adds "/a/b" and "/a". Names are stored without a trailing slash, the form
// ParentOf yields for lookups.
void MemoryFileSystem::AddDirectory(std::string_view path) {
  std::string full = FullPath(path);
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  while (!directories.contains(full)) {
    directories.insert(full);
    full = ParentOf(full);
  }
}

void MemoryFileSystem::AddFile(std::string_view path, std::string_view content, DateTime modified) {
  const std::string full = FullPath(path);
  AddDirectory(ParentOf(full));
  files[full] = File{std::string(content), modified};
}

std::optional<std::string> MemoryFileSystem::Content(std::string_view path) {
  const auto found = files.find(FullPath(path));
  if (found == files.end()) return std::nullopt;
  return found->second.content;
}

// All refusals come before the entry is touched, so a failed open neither creates nor empties a
// file, and leaves the caller's pointer null.
int MemoryFileSystem::OpenForWriting(std::string_view path, bool truncate, std::unique_ptr<TextFile>& file) {
  file.reset();
  const std::string full = FullPath(path);
  if (!ParentExists(full)) return kPathNotFound;
  if (readOnly.contains(full) || directories.contains(full)) return kAccessDenied;
  if (terminals.contains(full)) return kIsTerminal;
  if (withoutReader.contains(full)) return kNoReaderYet;
  // Creates a missing file with File's default date; an existing one keeps its date.
  File& entry = files[full];
  if (truncate) entry.content.clear();
  file = std::make_unique<MemoryTextFile>(*this, full);
  return kOk;
}

int MemoryFileSystem::Create(std::string_view path, std::unique_ptr<TextFile>& file) {
  return OpenForWriting(path, true, file);
}

int MemoryFileSystem::OpenAppend(std::string_view path, std::unique_ptr<TextFile>& file) {
  return OpenForWriting(path, false, file);
}

int MemoryFileSystem::OpenRead(std::string_view path, std::unique_ptr<TextFile>& file) {
  file.reset();
  const std::string full = FullPath(path);
  const auto found = files.find(full);
  if (found == files.end()) return ParentExists(full) ? kFileNotFound : kPathNotFound;
  if (writeOnly.contains(full)) return kAccessDenied;
  // The reader gets its own copy, so later writes to the file do not show up in it.
  file = std::make_unique<MemoryTextFile>(found->second.content);
  return kOk;
}

// Drops one end-of-file mark so that new text follows the old directly: "ab" and the mark become
// "ab" with textLength 2. For a missing or read-only file the length is 0.
int MemoryFileSystem::OpenAppendText(std::string_view path, std::unique_ptr<TextFile>& file,
                                     std::uint64_t& textLength) {
  const auto found = files.find(FullPath(path));
  if (found != files.end() && !readOnly.contains(found->first)) {
    std::string& content = found->second.content;
    // The end-of-file mark is looked for only where the file can be read.
    if (!writeOnly.contains(found->first) && !content.empty() && content.back() == '\x1A') content.pop_back();
    textLength = content.size();
  } else {
    textLength = 0;
  }
  return OpenForWriting(path, false, file);
}

int MemoryFileSystem::Truncate(std::string_view path, std::uint64_t length) {
  const auto found = files.find(FullPath(path));
  if (found == files.end()) return kFileNotFound;
  if (readOnly.contains(found->first)) return kAccessDenied;
  // Only shortens; a length at or past the end changes nothing and still succeeds.
  if (length < found->second.content.size()) found->second.content.resize(length);
  return kOk;
}

int MemoryFileSystem::Delete(std::string_view path) {
  const std::string full = FullPath(path);
  if (readOnly.contains(full)) return kAccessDenied;
  return files.erase(full) == 1 ? kOk : kFileNotFound;
}

std::optional<FileEntry> MemoryFileSystem::FindFirst(std::string_view path) {
  const std::string full = FullPath(path);
  const auto found = files.find(full);
  FileEntry entry;
  entry.name = BaseName(full);
  // Asked before files, because what is written to a device is kept there under the same name and
  // would make it look like a regular file.
  if (devices.contains(full)) {
    entry.isRegularFile = false;
    entry.executable = false;
    return entry;
  }
  if (found != files.end()) {
    entry.size = found->second.content.size();
    entry.modified = found->second.modified;
    entry.executable = found->second.executable;
    return entry;
  }
  if (full != "/" && directories.contains(full)) {
    entry.isRegularFile = false;
    return entry;
  }
  return std::nullopt;
}

int MemoryFileSystem::ChangeDirectory(std::string_view path) {
  std::string full = FullPath(path);
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  if (!directories.contains(full)) return kPathNotFound;
  currentDirectory = full;
  return kOk;
}

// Exit handlers run here, after body has unwound, and only for a program that ended itself without
// ExitAtOnce.
RunOutcome ScriptedServices::Run(const std::function<void()>& body) {
  try {
    body();
  } catch (const ScriptExhausted&) {
    return {RunOutcome::Kind::kScriptExhausted, 0};
  } catch (const ProgramEnded& ended) {
    if (!ended.atOnce) exits.RunAll();
    return {RunOutcome::Kind::kProgramEnded, ended.code};
  }
  return {RunOutcome::Kind::kReturned, 0};
}

}  // namespace selfdoc
