/*
 * Turns a program name into a file path, and a list of words into one Windows command line.
 * FindProgramFile first settles which spellings of the name to try, then tests them directory by
 * directory through the exists callback. CommandLine joins words that QuotedWord has made
 * splittable again, while IsBatchFile and SafeForBatch answer for programs and arguments that the
 * command interpreter would handle. Nothing is kept between calls.
 */
#include "platform/windows/program_search.h"

#include <algorithm>
#include <cctype>

namespace selfdoc {

namespace {

std::vector<std::string_view> Split(std::string_view list, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(separator, start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view part = list.substr(start, end - start);
    // PATH entries may be quoted.
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') part = part.substr(1, part.size() - 2);
    // Dropping empty parts matters for PATH: an empty directory would make the candidate a bare
    // name, which means the current directory.
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool HasExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/:");
  // A dot counts only after the last separator, so "C:\v1.2\tool" has no extension.
  return dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The name has a directory or drive part (the rule of Windows, on every
// host that builds these tests).
bool HasWindowsDirectoryPart(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

}  // namespace

bool IsBatchFile(std::string_view path) {
  const std::string lower = Lower(path);
  return lower.ends_with(".bat") || lower.ends_with(".cmd");
}

std::optional<std::string> FindProgramFile(std::string_view name, std::string_view pathVariable,
                                           std::string_view pathExt,
                                           const std::function<bool(const std::string&)>& exists) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> spellings;
  if (HasExtension(name)) {
    spellings.emplace_back(name);
  } else {
    for (const std::string_view extension : Split(pathExt.empty() ? kDefaultPathExt : pathExt, ';')) {
      spellings.push_back(std::string(name) + std::string(extension));
    }
  }
  auto first = [&](const std::string& directory) -> std::optional<std::string> {
    // All spellings are tried in one directory before the next, so tool.CMD in an earlier
    // directory wins over tool.EXE in a later one.
    for (const std::string& spelling : spellings) {
      std::string candidate = directory;
      if (!candidate.empty() && candidate.back() != '\\' && candidate.back() != '/') candidate.push_back('\\');
      candidate += spelling;
      if (exists(candidate)) return candidate;
    }
    return std::nullopt;
  };
  if (HasWindowsDirectoryPart(name)) return first("");
  for (const std::string_view directory : Split(pathVariable, ';')) {
    if (std::optional<std::string> found = first(std::string(directory))) return found;
  }
  return std::nullopt;
}

std::string QuotedWord(std::string_view word) {
  // An empty word must become "" or it would vanish from the line. Backslashes alone need no
  // quoting, as they are literal unless a quote follows.
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(word);
  std::string quoted = "\"";
  // Counts the run of backslashes not yet written, since their number depends on what follows: one
  // before a quote becomes three and the quote, one at the end becomes two, one before a letter
  // stays one.
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');  // before the closing quote
  quoted.push_back('"');
  return quoted;
}

std::string CommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line.push_back(' ');
    line += QuotedWord(word);
  }
  return line;
}

bool SafeForBatch(std::string_view argument) {
  // Percent signs are expanded even between quotes, so quoting the word would not be enough for
  // them.
  return argument.find_first_of("%!^&|<>\"()\r\n") == std::string_view::npos;
}

}  // namespace selfdoc
