#include "selfdoc/command_line.h"

#include <algorithm>

namespace selfdoc::authoring {

ParsedCommandLine ParseCommandLine(const CommandSpec& spec, const std::vector<std::string>& args) {
  ParsedCommandLine result;
  CommandLine line;
  const std::string command(spec.name);
  const auto problem = [&](std::string text) {
    result.problem = std::move(text);
    return result;
  };
  if (std::find(args.begin() + 1, args.end(), "--help") != args.end()) {
    line.help = true;
    result.line = std::move(line);
    return result;
  }
  bool optionsEnded = false;
  bool operandGiven = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      const auto option = std::find_if(spec.options.begin(), spec.options.end(),
                                        [&](const OptionSpec& o) { return o.name == arg; });
      if (option == spec.options.end()) return problem(command + ": unknown option " + arg);
      if (line.Has(arg)) return problem(command + ": " + arg + " is given twice");
      std::string value;
      if (option->takesValue) {
        if (i + 1 == args.size()) return problem(command + ": " + arg + " needs a path");
        value = args[++i];
      }
      line.options.emplace(arg, std::move(value));
      continue;
    }
    if (spec.operand.empty()) return problem(command + ": unexpected argument \"" + arg + "\"");
    if (operandGiven) return problem(command + " takes one " + std::string(spec.operand));
    line.operand = arg;
    operandGiven = true;
  }
  if (!spec.operand.empty() && (!operandGiven || line.operand.empty())) {
    return problem(command + " needs a " + std::string(spec.operand));
  }
  for (const OptionSpec& option : spec.options) {
    if (option.required && !line.Has(option.name)) {
      return problem(command + " needs " + std::string(option.name) + " " + (option.name == "-o" ? "OUTPUT" : "FILE"));
    }
  }
  result.line = std::move(line);
  return result;
}

}  // namespace selfdoc::authoring
