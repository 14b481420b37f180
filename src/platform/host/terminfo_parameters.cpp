#include "platform/host/terminfo_parameters.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <vector>

namespace selfdoc::terminfo {
namespace {

constexpr std::size_t kParameters = 9;
constexpr std::size_t kStackDepth = 32;  // as deep as ncurses', past it pushes are dropped

class Interpreter {
 public:
  Interpreter(std::string_view code, int a, int b) : code_(code) {
    parameters_[0] = a;
    parameters_[1] = b;
  }

  std::string Run() {
    // A capability that never names a parameter (%p) takes them in order
    // from the stack, as termcap's did.
    if (code_.find("%p") == std::string_view::npos) {
      for (std::size_t i = kParameters; i-- > 0;) Push(parameters_[i]);
    }
    while (at_ < code_.size()) {
      const char c = code_[at_++];
      if (c != '%') {
        out_ += c;
      } else if (at_ < code_.size()) {
        Operator(code_[at_++]);
      }
    }
    return std::move(out_);
  }

 private:
  void Push(int value) {
    if (stack_.size() < kStackDepth) stack_.push_back(value);
  }
  int Pop() {
    if (stack_.empty()) return 0;
    const int value = stack_.back();
    stack_.pop_back();
    return value;
  }
  void Char(int value) { out_ += static_cast<char>(value == 0 ? 0200 : value); }

  // %[[:]flags][width[.precision]][doxX]: the printf conversion of the top
  // of the stack; the operator's first byte was c.
  void Format(char c) {
    std::string conversion = "%";
    if (c == ':') {
      c = at_ < code_.size() ? code_[at_++] : 'd';
    }
    while (c == '-' || c == '+' || c == '#' || c == ' ') {
      conversion += c;
      if (at_ >= code_.size()) return;
      c = code_[at_++];
    }
    while ((c >= '0' && c <= '9') || c == '.') {
      conversion += c;
      if (at_ >= code_.size()) return;
      c = code_[at_++];
    }
    if (c != 'd' && c != 'o' && c != 'x' && c != 'X') return;
    if (conversion.size() > 16) return;
    conversion += c;
    char text[64];
    const int written = std::snprintf(text, sizeof text, conversion.c_str(), Pop());
    if (written > 0) out_.append(text, std::min<std::size_t>(static_cast<std::size_t>(written), sizeof text - 1));
  }

  // Skips to the %e or %; that ends the branch not taken at this level of
  // %? nesting; stops after %e only when elseToo.
  void Skip(bool elseToo) {
    int depth = 0;
    while (at_ < code_.size()) {
      if (code_[at_++] != '%' || at_ >= code_.size()) continue;
      const char c = code_[at_++];
      if (c == '?') {
        ++depth;
      } else if (c == ';') {
        if (depth-- == 0) return;
      } else if (c == 'e' && elseToo && depth == 0) {
        return;
      }
    }
  }

  void Operator(char c) {
    if (Control(c) || Operand(c) || Binary(c)) return;
    Format(c);
  }

  // %% %c %s %l, the conditionals and %i; false for any other operator.
  bool Control(char c) {
    switch (c) {
      case '%':
        out_ += '%';
        return true;
      case 'c':
        Char(Pop());
        return true;
      case 's':  // a string parameter: the program passes none
        Pop();
        return true;
      case 'l':  // its length
        Pop();
        Push(0);
        return true;
      case 'i':
        ++parameters_[0];
        ++parameters_[1];
        return true;
      case '?':
      case ';':
        return true;
      case 't':
        if (Pop() == 0) Skip(true);
        return true;
      case 'e':
        Skip(false);
        return true;
      default:
        return false;
    }
  }

  // What pushes a value: parameters, variables, constants, the unary
  // operators; false for any other operator.
  bool Operand(char c) {
    switch (c) {
      case 'p':
        if (at_ < code_.size() && code_[at_] >= '1' && code_[at_] <= '9') {
          Push(parameters_[static_cast<std::size_t>(code_[at_] - '1')]);
        }
        if (at_ < code_.size()) ++at_;
        return true;
      case 'P':
      case 'g':
        if (at_ < code_.size()) Variable(c == 'P', code_[at_++]);
        return true;
      case '\'':
        if (at_ < code_.size()) Push(static_cast<unsigned char>(code_[at_++]));
        if (at_ < code_.size() && code_[at_] == '\'') ++at_;
        return true;
      case '{': {
        int value = 0;
        while (at_ < code_.size() && code_[at_] >= '0' && code_[at_] <= '9') value = value * 10 + (code_[at_++] - '0');
        if (at_ < code_.size() && code_[at_] == '}') ++at_;
        Push(value);
        return true;
      }
      case '!':
        Push(!Pop());
        return true;
      case '~':
        Push(~Pop());
        return true;
      default:
        return false;
    }
  }

  // %P (set) or %g (get) of the variable name: a-z for this string alone,
  // A-Z kept for the whole string too (nothing outlives one filling here).
  void Variable(bool set, char name) {
    int* variable = name >= 'a' && name <= 'z'   ? &dynamic_[static_cast<std::size_t>(name - 'a')]
                    : name >= 'A' && name <= 'Z' ? &fixed_[static_cast<std::size_t>(name - 'A')]
                                                 : nullptr;
    if (variable == nullptr) return;
    if (set) {
      *variable = Pop();
    } else {
      Push(*variable);
    }
  }

  bool Binary(char c) {
    switch (c) {
      case '+': case '-': case '*': case '/': case 'm': case '&': case '|': case '^':
      case '=': case '<': case '>': case 'A': case 'O':
        break;
      default:
        return false;
    }
    const int y = Pop();
    const int x = Pop();
    // Unsigned arithmetic where a signed result could overflow.
    const auto ux = static_cast<unsigned>(x);
    const auto uy = static_cast<unsigned>(y);
    switch (c) {
      case '+': Push(static_cast<int>(ux + uy)); break;
      case '-': Push(static_cast<int>(ux - uy)); break;
      case '*': Push(static_cast<int>(ux * uy)); break;
      case '/': Push(y == 0 || (y == -1 && x == INT_MIN) ? 0 : x / y); break;
      case 'm': Push(y == 0 || (y == -1 && x == INT_MIN) ? 0 : x % y); break;
      case '&': Push(x & y); break;
      case '|': Push(x | y); break;
      case '^': Push(x ^ y); break;
      case '=': Push(x == y); break;
      case '<': Push(x < y); break;
      case '>': Push(x > y); break;
      case 'A': Push(x != 0 && y != 0); break;
      case 'O': Push(x != 0 || y != 0); break;
      default: break;
    }
    return true;
  }

  std::string_view code_;
  std::size_t at_ = 0;
  std::array<int, kParameters> parameters_{};
  std::array<int, 26> dynamic_{};
  std::array<int, 26> fixed_{};
  std::vector<int> stack_;
  std::string out_;
};

}  // namespace

std::string FillParameters(std::string_view capability, int a, int b) { return Interpreter(capability, a, b).Run(); }

}  // namespace selfdoc::terminfo
