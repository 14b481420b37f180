/*
 * Builds the command line strings for starting Windows programs and classifies paths and arguments
 * by their characters. CommandLine quotes each word through QuotedWord, while
 * InterpreterCommandLine quotes only the program; the checks just answer, and acting on them is up
 * to the caller.
 */
#include "platform/windows/command_line.h"

#include <algorithm>
#include <cctype>

namespace selfdoc {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values other than EOF, so bytes above 0x7F must arrive as
  // unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

bool IsBatchFile(std::string_view path) {
  const std::string lower = Lower(path);
  return lower.ends_with(".bat") || lower.ends_with(".cmd");
}

std::string QuotedWord(std::string_view word) {
  // An empty word still gets its quotes, or it would vanish from the line.
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(word);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      // Held back until the next character is known: one backslash before a quote becomes 1 * 2 +
      // 1 = 3, but the one in C:\my dir stays single.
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
  return argument.find_first_of("%!^&|<>\"()\r\n") == std::string_view::npos;
}

bool SafeBatchPath(std::string_view path) { return path.find_first_of("%\"\r\n") == std::string_view::npos; }

bool IsCommandInterpreter(std::string_view path) {
  // The colon counts as a separator for drive-relative paths such as c:cmd.exe.
  const std::size_t separator = path.find_last_of("\\/:");
  const std::string name = Lower(separator == std::string_view::npos ? path : path.substr(separator + 1));
  return name == "cmd.exe" || name == "cmd";
}

std::string InterpreterCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line = QuotedWord(program);
  for (const std::string& argument : arguments) line += " " + argument;
  return line;
}

}  // namespace selfdoc
