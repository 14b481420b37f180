#include "selfdoc/command_line.h"

#include <algorithm>

namespace selfdoc::authoring {

ParsedCommandLine ParseCommandLine(const CommandForm& form, const std::vector<std::string>& args) {
  ParsedCommandLine result;
  CommandLine line;
  const std::string command(form.name);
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
      const auto option = std::find_if(form.options.begin(), form.options.end(),
                                        [&](const OptionForm& o) { return o.name == arg; });
      if (option == form.options.end()) return problem(command + ": unknown option " + arg);
      if (line.Has(arg)) return problem(command + ": " + arg + " is given twice");
      std::string value;
      if (option->takesValue) {
        if (i + 1 == args.size()) return problem(command + ": " + arg + " needs a path");
        value = args[++i];
      }
      line.options.emplace(arg, std::move(value));
      continue;
    }
    if (form.operand.empty()) return problem(command + ": unexpected argument \"" + arg + "\"");
    if (operandGiven) return problem(command + " takes one " + std::string(form.operand));
    line.operand = arg;
    operandGiven = true;
  }
  if (!form.operand.empty() && (!operandGiven || line.operand.empty())) {
    return problem(command + " needs a " + std::string(form.operand));
  }
  for (const OptionForm& option : form.options) {
    if (option.required && !line.Has(option.name)) {
      return problem(command + " needs " + std::string(option.name) + " " + (option.name == "-o" ? "OUTPUT" : "FILE"));
    }
  }
  result.line = std::move(line);
  return result;
}

}  // namespace selfdoc::authoring
