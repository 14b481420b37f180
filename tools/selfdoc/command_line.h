#pragma once
// The command line of one selfdoc command, read by getopt_long as GNU tools
// read theirs: --name VALUE, --name=VALUE, a unique beginning of a long name,
// -o VALUE and -oVALUE, flags together (-vh), "--" ends the options (so that a
// file whose name begins with "-" can be named), and "-" alone is an operand
// (standard input or output). Every option is given at most once; -h and
// --help ask for the command's help.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring {

struct OptionForm {
  std::string_view name;       // the long name: "output" for --output
  char shortName = 0;          // 'o' for -o; 0 when there is none
  std::string_view valueName;  // "OUTPUT", "PATH"; empty for a flag such as --verbose
  bool required = false;
};

struct CommandForm {
  std::string_view name;
  std::vector<OptionForm> options;
  std::string_view operand;  // "MANUSCRIPT", "FILE"; empty: the command takes none
  // A flag that is a whole command line of its own (build --list-targets):
  // given, nothing else is asked for, and nothing else may be given.
  std::string_view aloneFlag;
};

struct CommandLine {
  std::string command;  // the command's name, for its messages
  std::map<std::string, std::string, std::less<>> options;  // long name -> value ("" for a flag)
  std::string operand;
  bool help = false;  // -h or --help: nothing else is looked at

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

// args[0] is the command's name, the rest its arguments. Help asked for
// wins over every other problem of the line.
ParsedCommandLine ParseCommandLine(const CommandForm& form, const std::vector<std::string>& args);

// "-o" for an option with a short name, else "--name".
std::string OptionShown(const OptionForm& option);

}  // namespace selfdoc::authoring
