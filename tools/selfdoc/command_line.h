#pragma once
// The command line of one selfdoc command: its options, each given at most
// once, and its operand. "--" ends the options, so that a file whose name
// begins with "-" can be named.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring {

struct OptionForm {
  std::string_view name;   // "-o", "--viewer"
  bool takesValue = true;  // false: a flag such as --verbose
  bool required = false;
};

struct CommandForm {
  std::string_view name;
  std::vector<OptionForm> options;
  std::string_view operand;  // "MANUSCRIPT", "FILE"; empty: the command takes none
};

struct CommandLine {
  std::map<std::string, std::string, std::less<>> options;  // given option -> value ("" for a flag)
  std::string operand;
  bool help = false;  // --help: nothing else is looked at

  bool Has(std::string_view option) const { return options.find(option) != options.end(); }
  std::string Value(std::string_view option) const {
    const auto it = options.find(option);
    return it == options.end() ? std::string() : it->second;
  }
};

struct ParsedCommandLine {
  std::optional<CommandLine> line;
  std::string problem;  // what is wrong, when line is empty
};

// args[0] is the command's name, the rest its arguments.
ParsedCommandLine ParseCommandLine(const CommandForm& form, const std::vector<std::string>& args);

}  // namespace selfdoc::authoring
