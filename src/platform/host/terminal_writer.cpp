#include "platform/host/terminal_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>

#include "platform/descriptor_io.h"
#include "platform/host/terminfo.h"

namespace selfdoc {
namespace {

using terminfo::Expand;

// The parameters of an ANSI "ESC [ ... m" code, or nullopt for another code.
std::optional<std::string> SgrParameters(const std::string& code) {
  if (code.size() < 4 || code.compare(0, 2, "\033[") != 0 || code.back() != 'm') return std::nullopt;
  const std::string inner = code.substr(2, code.size() - 3);
  if (inner.find_first_not_of("0123456789;") != std::string::npos) return std::nullopt;
  return inner;
}

// SGR parameters appended to a code being written, each after a ';' but
// the first.
class ParameterList {
 public:
  explicit ParameterList(std::string& out) : out_(out), start_(out.size()) {}
  bool empty() const { return out_.size() == start_; }
  void Add(int value) {
    if (!empty()) out_ += ';';
    char digits[16];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }

 private:
  std::string& out_;
  std::size_t start_;
};

// The SGR parameters of a colour: 30-37 and 90-97 for the first sixteen (40
// and 100 on for the background), 38;5;n for the rest of a 256-colour
// palette, 38;2;r;g;b for a direct colour; 39 or 49 for the terminal's own.
void AddColour(ParameterList& list, int colour, bool background) {
  const int base = background ? 40 : 30;
  if (colour < 0) {
    list.Add(base + 9);
  } else if (colour < 8) {
    list.Add(base + colour);
  } else if (colour < 16) {
    list.Add(base + 60 + colour - 8);
  } else if ((colour & kDirectColour) != 0) {
    list.Add(base + 8);
    list.Add(2);
    for (const int shift : {16, 8, 0}) list.Add((colour >> shift) & 0xFF);
  } else {
    list.Add(base + 8);
    list.Add(5);
    list.Add(colour);
  }
}

// Appends ESC [ parameters m, or nothing where add adds no parameter.
template <typename AddParameters>
void AppendAnsiCode(std::string& out, AddParameters add) {
  const std::size_t start = out.size();
  out += "\033[";
  ParameterList list(out);
  add(list);
  if (list.empty()) {
    out.resize(start);
  } else {
    out += 'm';
  }
}

}  // namespace

TerminalWriter::TerminalWriter(const TerminalDescription& terminal, int columns) : columns_(columns) {
  bce_ = terminal.Flag(Capability::kBce);
  sgr0_ = terminal.String(Capability::kSgr0);
  bold_ = terminal.String(Capability::kBold);
  underline_ = terminal.String(Capability::kSmul);
  reverse_ = terminal.String(Capability::kRev);
  blink_ = terminal.String(Capability::kBlink);
  setaf_ = terminal.String(Capability::kSetaf);
  setab_ = terminal.String(Capability::kSetab);
  op_ = terminal.String(Capability::kOp);
  cup_ = ParameterCode(terminal.String(Capability::kCup));
  home_ = terminal.String(Capability::kHome);
  cuf_ = ParameterCode(terminal.String(Capability::kCuf));
  cub_ = ParameterCode(terminal.String(Capability::kCub));
  hpa_ = ParameterCode(terminal.String(Capability::kHpa));
  vpa_ = ParameterCode(terminal.String(Capability::kVpa));
  el_ = terminal.String(Capability::kEl);
  clear_ = terminal.String(Capability::kClear);
  csr_ = ParameterCode(terminal.String(Capability::kCsr));
  indn_ = ParameterCode(terminal.String(Capability::kIndn));
  rin_ = ParameterCode(terminal.String(Capability::kRin));
  ind_ = terminal.String(Capability::kInd);
  ri_ = terminal.String(Capability::kRi);
  civis_ = terminal.String(Capability::kCivis);
  cnorm_ = terminal.String(Capability::kCnorm);
  cvvis_ = terminal.String(Capability::kCvvis);
  // Such a move is cup, cuf, cub, CR and cuf, or hpa; without cup nothing
  // is priced (MoveCost gives 0).
  if (cup_.direct()) {
    rowMoveFloor_ = cup_.MinimumDirectSize();
    for (const ParameterCode* code : {&cuf_, &cub_, &hpa_}) {
      if (code->empty()) continue;
      rowMoveFloor_ = code->direct() ? std::min(rowMoveFloor_, code->MinimumDirectSize()) : 0;
    }
  }
  // One combined code per change of look, where the terminal takes ANSI codes.
  ansiColours_ = bold_ == "\033[1m" && underline_ == "\033[4m" && reverse_ == "\033[7m" && blink_ == "\033[5m";
  for (int c = 0; ansiColours_ && !setaf_.empty() && c < 16 && c < terminal.Number(Capability::kColors); ++c) {
    const auto fg = SgrParameters(Expand(setaf_, c));
    const auto bg = SgrParameters(Expand(setab_, c));
    const int base = c < 8 ? 30 + c : 90 + c - 8;
    ansiColours_ = fg == std::to_string(base) && bg == std::to_string(base + 10);
  }
}

void TerminalWriter::Forget() {
  look_.reset();
  cursorX_ = cursorY_ = 0;
  regionTop_ = regionBottom_ = 0;
  visibility_ = -1;
}

std::optional<int> TerminalWriter::EraseBackground() const {
  if (!bce_) return -1;
  if (!look_) return std::nullopt;
  return look_->bg;
}

void TerminalWriter::AppendSgr(const TerminalLook& look) {
  const bool reset = !look_ || (look_->bold && !look.bold) || (look_->underline && !look.underline) ||
                     (look_->reverse && !look.reverse) || (look_->blink && !look.blink);
  const TerminalLook from = reset ? TerminalLook{} : *look_;
  if (ansiColours_) {
    AppendAnsiCode(out_, [&](ParameterList& list) {
      if (reset) list.Add(0);
      if (look.bold && !from.bold) list.Add(1);
      if (look.underline && !from.underline) list.Add(4);
      if (look.blink && !from.blink) list.Add(5);
      if (look.reverse && !from.reverse) list.Add(7);
      if (look.fg != from.fg) AddColour(list, look.fg, false);
      if (look.bg != from.bg) AddColour(list, look.bg, true);
    });
    return;
  }
  std::string& code = out_;
  if (reset) code += sgr0_;
  if (look.bold && !from.bold) code += bold_;
  if (look.underline && !from.underline) code += underline_;
  if (look.blink && !from.blink) code += blink_;
  if (look.reverse && !from.reverse) code += reverse_;
  int fromFg = from.fg;
  int fromBg = from.bg;
  if ((look.fg < 0 && fromFg >= 0) || (look.bg < 0 && fromBg >= 0)) {
    code += op_;
    fromFg = fromBg = -1;
  }
  // The exact colours go in the ANSI form, which every terminal with more
  // than 16 colours reads (not all entries' setaf can say an RGB colour).
  const auto set = [&code](const std::string& capability, int colour, bool background) {
    if (colour < 16) {
      code += Expand(capability, colour);
      return;
    }
    AppendAnsiCode(code, [&](ParameterList& list) { AddColour(list, colour, background); });
  };
  if (look.fg >= 0 && look.fg != fromFg) set(setaf_, look.fg, false);
  if (look.bg >= 0 && look.bg != fromBg) set(setab_, look.bg, true);
}

void TerminalWriter::ChangeLook(const TerminalLook& look) {
  AppendSgr(look);
  look_ = look;
}

TerminalWriter::MovePlan TerminalWriter::PlanMove(int x, int y) const {
  auto with = [](std::string_view prefix, const ParameterCode& code, int a, int b = 0) {
    const std::size_t size = code.Size(a, b);
    return MovePlan{prefix, {}, &code, a, b, size == 0 ? 0 : prefix.size() + size};
  };
  auto plain = [](std::string_view prefix, std::string_view code) {
    return MovePlan{prefix, code, nullptr, 0, 0, prefix.size() + code.size()};
  };
  MovePlan best = x == 1 && y == 1 && !home_.empty() ? plain("", home_) : with("", cup_, y - 1, x - 1);
  auto consider = [&best](const MovePlan& plan) {
    if (plan.size > 0 && plan.size < best.size) best = plan;
  };
  if (cursorY_ == y) {
    if (cursorX_ > 0 && x > cursorX_) consider(with("", cuf_, x - cursorX_));
    if (cursorX_ > 0 && x < cursorX_) consider(with("", cub_, cursorX_ - x));
    consider(x == 1 ? plain("\r", "") : with("\r", cuf_, x - 1));
    consider(with("", hpa_, x - 1));
  } else if (cursorX_ == x && cursorY_ > 0) {
    consider(with("", vpa_, y - 1));
  }
  // A line feed scrolls on the region's last row; elsewhere it goes one row
  // down.
  if (x == 1 && cursorY_ > 0 && y == cursorY_ + 1 && regionBottom_ > 0 && cursorY_ != regionBottom_) {
    consider(plain("\r\n", ""));
  }
  return best;
}

std::size_t TerminalWriter::MoveCost(int x, int y) const { return CursorAt(x, y) ? 0 : PlanMove(x, y).size; }

void TerminalWriter::MoveElsewhere(int x, int y) {
  const MovePlan plan = PlanMove(x, y);
  out_ += plan.prefix;
  if (plan.code != nullptr) {
    plan.code->AppendTo(out_, plan.a, plan.b);
  } else {
    out_ += plan.plain;
  }
  cursorX_ = x;
  cursorY_ = y;
}

void TerminalWriter::EraseLine() { out_ += el_; }

void TerminalWriter::ClearScreen() {
  SetLook(TerminalLook{});
  out_ += clear_;
  cursorX_ = cursorY_ = 1;
}

bool TerminalWriter::Scroll(int top, int bottom, int up) {
  if (csr_.empty() || up == 0) return false;
  const ParameterCode& many = up > 0 ? indn_ : rin_;
  const std::string& one = up > 0 ? ind_ : ri_;
  const int count = up > 0 ? up : -up;
  if (many.empty() && one.empty()) return false;
  if (regionTop_ != top || regionBottom_ != bottom) {
    csr_.AppendTo(out_, top - 1, bottom - 1);
    regionTop_ = top;
    regionBottom_ = bottom;
    cursorX_ = cursorY_ = 0;  // the region code may move the cursor
  }
  // ind and ri scroll only from the region's edge row; indn and rin (SU and
  // SD) scroll the region wherever the cursor is.
  const int edge = up > 0 ? bottom : top;
  const std::size_t manySize = many.Size(count);
  const std::size_t viaEdge =
      one.empty() ? SIZE_MAX : MoveCost(cursorX_ > 0 ? cursorX_ : 1, edge) + one.size() * static_cast<std::size_t>(count);
  if (manySize > 0 && manySize <= viaEdge) {
    many.AppendTo(out_, count);
    return true;
  }
  MoveTo(cursorX_ > 0 && cursorY_ > 0 ? cursorX_ : 1, edge);
  for (int i = 0; i < count; ++i) out_ += one;
  cursorX_ = 0;  // a line feed may also return the carriage
  return true;
}

void TerminalWriter::ResetScrollRegion(int rows) {
  if (csr_.empty() || (regionTop_ == 1 && regionBottom_ == rows)) return;
  csr_.AppendTo(out_, 0, rows - 1);
  regionTop_ = 1;
  regionBottom_ = rows;
  cursorX_ = cursorY_ = 0;
}

void TerminalWriter::SetCursorVisibility(int visibility) {
  if (visibility == visibility_) return;
  visibility_ = visibility;
  if (visibility == 0) {
    out_ += civis_;
  } else {
    out_ += cnorm_;
    if (visibility == 2) out_ += cvvis_;
  }
}

void TerminalWriter::Flush(int fd) {
  WriteAll(fd, out_.data(), out_.size());
  out_.clear();
}

}  // namespace selfdoc
