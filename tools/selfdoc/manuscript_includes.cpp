#include "selfdoc/manuscript_includes.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "selfdoc/file_access.h"
#include "selfdoc/manuscript/directives.h"

namespace selfdoc::authoring {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file an included name means: as it stands when absolute, else beside
// the file that includes it.
std::string BesideFile(const std::string& including, std::string_view name) {
  if (name.starts_with('/')) return std::string(name);
  const std::size_t slash = including.rfind('/');
  if (slash == std::string::npos) return std::string(name);
  return including.substr(0, slash + 1) + std::string(name);
}

// The file name an "@include" line names, or nullopt when the line is no
// @include (a text line "@@include", a directive "@includes").
std::optional<std::string_view> IncludedName(std::string_view line) {
  const std::string directive = "@" + std::string(directive::kInclude);
  if (!line.starts_with(directive)) return std::nullopt;
  std::string_view rest = line.substr(directive.size());
  if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return std::nullopt;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return rest;
}

// Characters (not bytes) before the byte offset, plus one.
int ColumnAt(std::string_view line, std::size_t offset) {
  int column = 1;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

class Expander {
 public:
  explicit Expander(IncludedManuscript& result) : result_(result) {}

  // The outermost file, as the loops are told (a name alone for standard input).
  void Open(const std::optional<FileIdentity>& identity, const std::string& name) {
    chain_.push_back({identity, name});
  }

  // Puts the lines of text, the file files[file], into the result.
  void Expand(std::string_view text, std::uint32_t file, const std::string& path) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::size_t position = 0;
    int number = 0;
    while (position < text.size()) {
      std::size_t end = text.find('\n', position);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(position, end - position);
      position = end + 1;
      ++number;
      std::string_view bare = line;
      if (bare.ends_with('\r')) bare.remove_suffix(1);
      const std::optional<std::string_view> name = IncludedName(bare);
      // The @include line stays as a comment, so that its own refusal has
      // a line to stand at.
      Add(name ? std::string_view("@#") : line, file, number);
      if (name) Include(bare, *name, path);
    }
  }

  bool included() const { return included_; }
  std::vector<LineOrigin> TakeOrigins() { return std::move(origins_); }

 private:
  struct OpenFile {
    std::optional<FileIdentity> identity;
    std::string name;
  };

  void Add(std::string_view line, std::uint32_t file, int number) {
    result_.text.append(line);
    result_.text.push_back('\n');
    origins_.push_back({file, number});
  }

  // A refusal at the part at of line, the last line added.
  void Refuse(std::string_view line, std::string_view at, std::string reason) {
    const int here = static_cast<int>(origins_.size());
    result_.errors.push_back({here, std::move(reason), ColumnAt(line, static_cast<std::size_t>(at.data() - line.data()))});
  }

  void Include(std::string_view line, std::string_view name, const std::string& includingPath) {
    included_ = true;
    if (name.empty()) return Refuse(line, line, "@include needs the FILE to include");
    const std::string path = BesideFile(includingPath, name);
    // A file, never a device or a pipe that could hold the build without end.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      return Refuse(line, name, "cannot include " + path + ": " + (S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file"));
    }
    InputResult read = ReadInput(path, InputKind::kManuscript);
    if (!read.ok()) return Refuse(line, name, "cannot include " + path + ": " + read.why);
    const std::optional<FileIdentity> identity = IdentityOf(path);
    const auto open = std::find_if(chain_.begin(), chain_.end(),
                                   [&](const OpenFile& f) { return f.identity && f.identity == identity; });
    if (open != chain_.end()) {
      return Refuse(line, name, "@include of " + path + " makes a loop: " + Chain(open, path));
    }
    if (result_.text.size() + read.bytes.size() > kMaxManuscriptBytes) {
      return Refuse(line, name, "cannot include " + path +
                                    ": with it the manuscript is larger than any that fits a document");
    }
    const auto file = static_cast<std::uint32_t>(result_.files.size());
    result_.files.push_back(path);
    result_.includedPaths.push_back(path);
    chain_.push_back({identity, path});
    Expand(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()), file, path);
    chain_.pop_back();
  }

  // "a.txt includes b.txt, which includes a.txt": from the file that comes
  // round again to the one that would include it once more.
  std::string Chain(std::vector<OpenFile>::const_iterator first, const std::string& again) const {
    std::string text = first->name;
    for (auto it = first + 1; it != chain_.end(); ++it) text += (it == first + 1 ? " includes " : ", which includes ") + it->name;
    return text + (first + 1 == chain_.end() ? " includes " : ", which includes ") + again;
  }

  IncludedManuscript& result_;
  std::vector<LineOrigin> origins_;
  std::vector<OpenFile> chain_;  // the files being read, the outermost first
  bool included_ = false;
};

}  // namespace

std::string IncludedManuscript::Locate(const Diagnostic& diagnostic) const {
  const std::string& manuscript = files.front();
  if (diagnostic.line <= 0) return manuscript + ": " + diagnostic.reason;
  LineOrigin origin{0, diagnostic.line};
  if (!origins.empty() && static_cast<std::size_t>(diagnostic.line) <= origins.size()) {
    origin = origins[static_cast<std::size_t>(diagnostic.line) - 1];
  }
  std::string where = files[origin.file] + ":" + std::to_string(origin.line) + ":";
  if (diagnostic.column > 0) where += std::to_string(diagnostic.column) + ":";
  return where + " " + diagnostic.reason;
}

IncludedManuscript ExpandIncludes(std::string_view text, const std::string& shownName, const std::string& path) {
  IncludedManuscript result;
  result.files.push_back(shownName);
  Expander expander(result);
  expander.Open(path.empty() ? std::nullopt : IdentityOf(path), shownName);
  expander.Expand(text, 0, path);
  // Without includes the text is read as it came, and its lines are its own.
  if (!expander.included()) return WithoutIncludes(text, shownName);
  result.origins = expander.TakeOrigins();
  return result;
}

IncludedManuscript WithoutIncludes(std::string_view text, const std::string& shownName) {
  IncludedManuscript result;
  result.files.push_back(shownName);
  result.text = std::string(text);
  return result;
}

}  // namespace selfdoc::authoring
