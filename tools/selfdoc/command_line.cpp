#include "selfdoc/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>

#include "selfdoc/manuscript/closest_names.h"

namespace selfdoc::authoring {

namespace {

constexpr int kHelpCode = 'h';
constexpr std::string_view kHelpName = "help";
// getopt_long's codes for a long option without a short name: above any byte.
constexpr int kFirstLongCode = 256;

// The options as getopt_long takes them, and the names they point to.
class GetoptTable {
 public:
  explicit GetoptTable(const CommandForm& form) : form_(form) {
    // "-": operands come back in their place, whatever POSIXLY_CORRECT
    // says; ":": a missing value is told apart from an unknown option, and
    // getopt itself prints nothing.
    shortOptions_ = "-:h";
    names_.reserve(form.options.size() + 1);
    for (std::size_t i = 0; i < form.options.size(); ++i) {
      const OptionForm& option = form.options[i];
      const bool takesValue = !option.valueName.empty();
      if (option.shortName != 0) {
        shortOptions_ += option.shortName;
        if (takesValue) shortOptions_ += ':';
      }
      names_.emplace_back(option.name);
      longOptions_.push_back({nullptr, takesValue ? required_argument : no_argument, nullptr, CodeOf(i)});
    }
    names_.emplace_back(kHelpName);
    longOptions_.push_back({nullptr, no_argument, nullptr, kHelpCode});
    for (std::size_t i = 0; i < names_.size(); ++i) longOptions_[i].name = names_[i].c_str();
    longOptions_.push_back({nullptr, 0, nullptr, 0});
  }

  const char* shortOptions() const { return shortOptions_.c_str(); }
  const option* longOptions() const { return longOptions_.data(); }

  // The option a code getopt_long gave stands for; nullptr for help or none.
  const OptionForm* OptionOf(int code) const {
    for (std::size_t i = 0; i < form_.options.size(); ++i) {
      if (CodeOf(i) == code) return &form_.options[i];
    }
    return nullptr;
  }

 private:
  int CodeOf(std::size_t i) const {
    const char shortName = form_.options[i].shortName;
    return shortName != 0 ? static_cast<unsigned char>(shortName) : kFirstLongCode + static_cast<int>(i);
  }

  const CommandForm& form_;
  std::string shortOptions_;
  std::vector<std::string> names_;
  std::vector<option> longOptions_;
};

// "--name" of a long option as typed, without any "=value".
std::string LongTyped(std::string_view arg) {
  const std::size_t equals = arg.find('=');
  return std::string(arg.substr(0, equals));
}

// Why a long option getopt_long did not take was refused: a name that
// begins more than one option, or none; with the names it was near.
std::string UnknownLong(const CommandForm& form, std::string_view typed) {
  const std::string_view name = typed.substr(2);
  std::vector<std::string_view> names = {kHelpName};
  std::vector<std::string> beginning;
  for (const OptionForm& option : form.options) names.push_back(option.name);
  for (const std::string_view candidate : names) {
    if (candidate.starts_with(name)) beginning.push_back("--" + std::string(candidate));
  }
  if (beginning.size() > 1) {
    std::string text = "option " + std::string(typed) + " is ambiguous: it begins ";
    for (std::size_t i = 0; i < beginning.size(); ++i) {
      if (i > 0) text += i + 1 == beginning.size() ? " and " : ", ";
      text += beginning[i];
    }
    return text;
  }
  return "unknown option " + std::string(typed) + DidYouMean(name, names, "--");
}

// The option as the user wrote it: its long name when typed with "--".
std::string OptionShownAs(const OptionForm& option, std::string_view typed) {
  return typed.starts_with("--") ? "--" + std::string(option.name) : std::string("-") + option.shortName;
}

}  // namespace

std::string OptionShown(const OptionForm& option) {
  if (option.shortName != 0) return std::string("-") + option.shortName;
  return "--" + std::string(option.name);
}

namespace {

// What getopt_long found: the options, the operands, and the first problem.
struct Scan {
  CommandLine line;
  std::vector<std::string> operands;
  std::string problem;
};

// Why getopt_long refused an option (code '?' or ':'), as the user wrote it.
std::string Refusal(const CommandForm& form, const GetoptTable& table, int code, const char* typedArg) {
  const OptionForm* option = table.OptionOf(optopt);
  if (code == ':' && option != nullptr) return OptionShownAs(*option, typedArg) + " needs " + std::string(option->valueName);
  if (option != nullptr) return OptionShownAs(*option, typedArg) + " takes no value";
  if (optopt == kHelpCode) return "--help takes no value";
  if (optopt == 0) return UnknownLong(form, LongTyped(typedArg));
  return "unknown option -" + std::string(1, static_cast<char>(optopt));
}

Scan ScanArguments(const CommandForm& form, const std::vector<std::string>& args) {
  // getopt_long may reorder what it is given: it works on copies.
  std::vector<std::string> copies(args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& copy : copies) argv.push_back(copy.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());
  const GetoptTable table(form);
  Scan scan;
  const auto note = [&](const std::string& text) {
    if (scan.problem.empty()) scan.problem = std::string(form.name) + ": " + text;
  };
  optind = 0;  // a fresh scan, whatever an earlier one left
  opterr = 0;
  for (;;) {
    int longIndex = -1;
    const int code = getopt_long(argc, argv.data(), table.shortOptions(), table.longOptions(), &longIndex);
    if (code == -1) break;
    if (code == 1) {
      scan.operands.emplace_back(optarg);
    } else if (code == kHelpCode) {
      scan.line.help = true;
    } else if (code == '?' || code == ':') {
      note(Refusal(form, table, code, argv[static_cast<std::size_t>(optind - 1)]));
    } else if (const OptionForm* option = table.OptionOf(code); scan.line.Has(option->name)) {
      note((longIndex >= 0 ? "--" + std::string(option->name) : OptionShown(*option)) + " is given twice");
    } else {
      scan.line.options.emplace(std::string(option->name), option->valueName.empty() ? "" : optarg);
    }
  }
  for (int i = optind; i < argc; ++i) scan.operands.emplace_back(copies[static_cast<std::size_t>(i)]);
  return scan;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const CommandForm& form, const std::vector<std::string>& args) {
  Scan scan = ScanArguments(form, args);
  CommandLine& line = scan.line;
  const std::vector<std::string>& operands = scan.operands;
  line.command = std::string(form.name);
  ParsedCommandLine result;
  const auto refuse = [&](std::string text) {
    result.problem = std::move(text);
    return result;
  };
  const auto accept = [&] {
    result.line = std::move(line);
    return result;
  };
  if (line.help) return accept();
  if (!scan.problem.empty()) return refuse(std::move(scan.problem));
  const std::string command = line.command + " ";
  if (!form.aloneFlag.empty() && line.Has(form.aloneFlag)) {
    if (line.options.size() > 1 || !operands.empty()) {
      return refuse(command + "--" + std::string(form.aloneFlag) + " takes no other option and no " +
                    std::string(form.operand));
    }
    return accept();
  }
  if (form.operand.empty() && !operands.empty()) return refuse(command + "takes no operand, not \"" + operands.front() + "\"");
  if (operands.size() > 1) return refuse(command + "takes one " + std::string(form.operand));
  if (!form.operand.empty() && (operands.empty() || operands.front().empty())) {
    return refuse(command + "needs a " + std::string(form.operand));
  }
  if (!operands.empty()) line.operand = operands.front();
  for (const OptionForm& option : form.options) {
    if (option.required && !line.Has(option.name)) {
      return refuse(command + "needs " + OptionShown(option) + " " + std::string(option.valueName));
    }
  }
  return accept();
}

}  // namespace selfdoc::authoring
