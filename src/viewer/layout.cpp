// The screen layout: set-up and colours, the title and status lines, the
// position figure and section caption, and the status-row dialogues.

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <string>

#include "platform/unicode/text_cells.h"
#include "screen/video.h"
#include "viewer/colour_schemes.h"
#include "viewer/fit_text.h"
#include "viewer/section_lookup.h"
#include "viewer/viewer.h"
#include "viewer/wide_window.h"

namespace selfdoc {

namespace {

constexpr int kColumns = ScreenGrid::kColumns;
// The search's note stands over the status line's movement hints
// ("\x18/\x19, PgUp/Dn,Hm,End, "), columns 15 to 35.
constexpr int kNoteColumn = 15;
constexpr std::size_t kNoteColumns = 21;
// The position figure's columns (4 to 13), and with the hint "\x18/\x19, " that
// follows it (to column 18) for a manuscript of a hundred thousand lines or more.
constexpr std::size_t kFigureColumns = 10;
// A classic title's width, kept beside the section caption.
constexpr std::size_t kTitleColumns = 30;
// Between a parent's heading and its section's in the caption.
constexpr std::string_view kCaptionJoin = " / ";
// The least of a parent's heading worth showing cut.
constexpr std::size_t kLeastParentColumns = 12;
constexpr std::size_t kWideFigureColumns = 15;

// The part of text that fits on the row from column x on: a run past column 80
// would otherwise go on at the start of the next row.
std::string_view FitFrom(int x, std::string_view text) {
  const int room = std::max(0, kColumns - x + 1);
  return text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(room)));
}

}  // namespace

std::optional<long> Viewer::ReadWholeNumber(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

Viewer::Viewer(Services& services, Screen& screen, const Document& image)
    : decoder_(image), services_(services), screen_(screen), image_(image), port_(services, screen) {
  state_.settings = RunSettingsOf(image);
  wideWindowLimit_ = WideWindowLimit(services.environment.Variable(kWideWindowVariable));
  BindViewerCommands();
}

void Viewer::SetUpScreen() {
  if (screen_.video.GetVideoMode() > 7) screen_.video.SetVideoMode(kColourTextMode);
  // Title, status and at least one text row, whatever the terminal offers.
  state_.screenRows = std::max(3, screen_.grid.rows());
  DetectDisplayType();
  screen_.windows.HideCursor();
}

void Viewer::DetectDisplayType() {
  if (!screen_.video.IsColourDisplay()) {
    state_.displayType = 1;
  } else if (screen_.video.HasEgaOrVga()) {
    state_.displayType = 3;
  } else {
    state_.displayType = 2;
  }
  state_.cgaDisplay = state_.displayType == 2;
  screen_.video.BlinkOff(state_.displayType);
}

bool Viewer::ColourDisplay() const { return state_.displayType != 1; }

void Viewer::ChooseColourScheme() {
  ApplyColourScheme(ColourDisplay() ? state_.settings.colourScheme : 0);
  const auto& parameters = services_.environment.Parameters();
  if (parameters.size() != 1) return;
  // The first 6 characters of the parameter.
  const std::optional<int> scheme = ColourSchemeParameter(parameters.front());
  if (!scheme) {
    // Nothing has been drawn yet: the message stands on the console, and goes
    // to the shell as well, to be read there once the terminal is given back.
    constexpr std::string_view kMessage = "Valid colours 0..";
    screen_.console.WriteLine("");
    screen_.console.Write(kMessage);
    screen_.console.WriteLine("18");
    services_.shell.NoteForShell(std::string("\n") + std::string(kMessage) + "18\n");
    services_.process.Exit(0);
  }
  ApplyColourScheme(*scheme);
}

void Viewer::ApplyColourScheme(int scheme) {
  SchemeAttrs attrs = FixedColourScheme(scheme);
  if (scheme == 1) {
    attrs = {image_.ownTextAttr(), image_.ownEmphasisAttr1(), image_.ownEmphasisAttr2(), image_.ownEmphasisAttr3(),
             image_.ownStatusAttr()};
  } else if (scheme == 0 && !ColourDisplay()) {
    attrs.emphasis1 = attrs.emphasis2 = attrs.emphasis3 = 0x0E;
  }
  state_.textAttr = attrs.text;
  state_.emphasisAttr1 = attrs.emphasis1;
  state_.emphasisAttr2 = attrs.emphasis2;
  state_.emphasisAttr3 = attrs.emphasis3;
  state_.statusAttr = attrs.status;
}

void Viewer::SetMessageAttr() {
  const std::uint8_t scheme = state_.settings.colourScheme;
  state_.messageAttr = (scheme == 4 || scheme == 7) ? MakeAttr(15, 0) : MakeAttr(15, 1);
}

std::string Viewer::TitleKeys() const {
  std::string keys;
  if (image_.menuEntryCount() > 0) {
    keys += " F1, ";  // help is always there: the built-in help where no file is
    // M opens the menu only where there are two entries or more to choose from.
    if (image_.menuEntryCount() > 1) keys += "<M>enu, ";
    keys += "<I>nfo ";
  } else {
    keys = " <H>elp, <I>nfo ";
  }
  return keys;
}

std::string Viewer::ShownTitle() const {
  // Beside a section caption the title keeps to the width a classic title
  // has, so that the caption keeps its room; else it may reach the keys.
  const std::size_t room = image_.menuEntryCount() > 0 ? kTitleColumns : kColumns - TitleKeys().size() - 1;
  return FitAtWord(image_.title(), room, image_.encoding());
}

std::string Viewer::TitleLine() const {
  const std::string keys = TitleKeys();
  std::string line = ShownTitle();
  const std::size_t used = line.size() + keys.size();
  if (used < static_cast<std::size_t>(kColumns)) line.append(kColumns - used, ' ');
  line += keys;
  line.resize(std::min<std::size_t>(line.size(), kColumns));
  return line;
}

std::string Viewer::StatusLine() const {
  std::string outputKeys;
  switch (image_.outputPermission()) {
    case OutputPermission::kPrint:
      outputKeys = "<P>rint, ";
      break;
    case OutputPermission::kFile:
    case OutputPermission::kMarked:
      outputKeys = "<P>rint, <T>o file,";
      break;
    case OutputPermission::kNone:
      break;
  }
  outputKeys.resize(19, ' ');
  std::string line = " L: ";
  line.append(10, ' ');
  line += "\x18/\x19, ";
  line += "PgUp/Dn,Hm,End, <F>ind, <R>epeat, ";
  line += outputKeys;
  line += " <Q>uit ";
  return line;
}

void Viewer::DrawTitleAndStatus() {
  if (Utf8Strings()) {
    // The title by cells; the keys keep the row's right end.
    const std::string keys = TitleKeys();
    screen_.video.PutString(1, 1, state_.statusAttr, std::string(kColumns, ' '));
    screen_.video.PutText(1, 1, state_.statusAttr, ShownTitle());
    screen_.video.PutString(kColumns + 1 - static_cast<int>(keys.size()), 1, state_.statusAttr, keys);
  } else {
    screen_.video.PutString(1, 1, state_.statusAttr, TitleLine());
  }
  PutCentered(1, kColumns, state_.screenRows, state_.statusAttr, StatusLine());
  RefreshPosition();
}

void Viewer::ShowMessage(std::string_view text) {
  std::string line = "  ";
  line += text.substr(0, CutToWidth(text, kColumns, image_.encoding()));
  line += ".  Press any key.  ";
  const auto draw = [this, line] { OwnStatusRow(state_.messageAttr, line, state_.messageAttr); };
  draw();
  const QuestionOpen open(redrawQuestion_, draw);
  screen_.keyboard.GetKey();
  DrawTitleAndStatus();
}

void Viewer::OwnStatusRow(TextAttr rowAttr, std::string_view text, TextAttr textAttr) {
  screen_.video.PutString(1, state_.screenRows, rowAttr, std::string(kColumns, ' '));
  if (Utf8Strings()) {
    screen_.video.PutText(1, state_.screenRows, textAttr, text);
  } else {
    screen_.video.PutString(1, state_.screenRows, textAttr, FitFrom(1, text));
  }
}

void Viewer::ShowNotice(std::string_view text, TextAttr attr, bool presentNow) {
  notice_ = [this, text = std::string(text), attr] { OwnStatusRow(state_.messageAttr, text, attr); };
  notice_();
  // A job runs now without waiting for keys: the notice must reach the
  // terminal before it starts.
  if (presentNow) screen_.console.Present();
}

void Viewer::EndNotice() { notice_ = nullptr; }

void Viewer::ClearStatusRow() {
  screen_.video.PutString(1, state_.screenRows, state_.textAttr, std::string(kColumns, ' '));
}

void Viewer::PutCentered(int left, int right, int row, TextAttr attr, std::string_view text) {
  const int width = right - left + 1;
  const int length = static_cast<int>(text.size());
  const int x = length >= width ? left : left + (width - length) / 2;
  screen_.video.PutString(x, row, attr, FitFrom(x, text));
}

void Viewer::PutCenteredText(int left, int right, int row, TextAttr attr, std::string_view text) {
  const int width = right - left + 1;
  const int length = TextWidth(text);
  const int x = length >= width ? left : left + (width - length) / 2;
  screen_.video.PutText(x, row, attr, text);
}

void Viewer::UseTextAttr() { screen_.console.SetAttr(state_.textAttr); }

std::string Viewer::FormatNumber(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

void Viewer::RefreshPosition() {
  const int last = std::min(state_.screenRows - 2 + state_.windowTop, state_.lineCount);
  // An empty manuscript is all on screen.
  const long long percent =
      state_.lineCount > 0 ? (200LL * last + state_.lineCount) / (2LL * state_.lineCount) : 100;
  std::string figure = FormatNumber(last, 5) + FormatNumber(static_cast<long>(percent), 4) + "%";
  // A figure of more than five digits takes the arrows' hint after it too,
  // a blank kept after "L:".
  if (figure.size() > kFigureColumns) {
    figure.insert(0, 1, ' ');
    figure.resize(std::max(figure.size(), kWideFigureColumns), ' ');
  }
  screen_.video.PutString(4, state_.screenRows, state_.statusAttr, figure);
  if (searchHooks_.note) {
    // The note stands over the movement keys' hints, which come back with
    // the status line once it is empty.
    const std::string note = searchHooks_.note();
    if (!note.empty()) {
      std::string field = " " + note.substr(0, kNoteColumns - 1);
      field.resize(kNoteColumns, ' ');
      screen_.video.PutString(kNoteColumn, state_.screenRows, state_.statusAttr, field);
    }
  }

  const int entries = image_.menuEntryCount();
  if (entries == 0) return;
  // The section being read: the last whose start is at or before the top line;
  // lines above the first section count as section 1. A menu entry without a
  // section start of its own ends the search.
  const int sections = image_.sectionCount();
  int h = entries;
  if (const std::optional<int> at = ManySectionsAt(image_, state_.firstLine)) {
    h = std::clamp(*at, 1, entries);
  } else {
    for (int i = 1; i <= entries - 1; ++i) {
      if (i + 1 > sections || image_.sectionStart(i + 1) > state_.firstLine) {
        h = i;
        break;
      }
    }
  }
  const int titleLength = ShownWidth(ShownTitle(), image_.encoding());
  ShowSectionCaption(h, titleLength + 3, 60);
}

std::string Viewer::CaptionText(int h, int room) const {
  const RunSettings& settings = state_.settings;
  if (!settings.tableOfContents) {
    LineText entry(settings.menuEntry(h));
    TrimTrailingBlanks(entry);
    return entry.str();
  }
  // A section below the top says whose it is where both fit, the parent's
  // heading cut at a word where that leaves enough of it to tell.
  const std::string_view heading = settings.heading(h);
  const TextEncoding encoding = image_.encoding();
  const std::size_t width = static_cast<std::size_t>(std::max(0, room));
  const auto headingWidth = static_cast<std::size_t>(ShownWidth(heading, encoding));
  if (const int parent = settings.parentOf(h); parent > 0 && headingWidth + kCaptionJoin.size() < width) {
    const std::string_view whole = settings.heading(parent);
    const std::size_t parentRoom = width - headingWidth - kCaptionJoin.size();
    if (static_cast<std::size_t>(ShownWidth(whole, encoding)) <= parentRoom || parentRoom >= kLeastParentColumns) {
      std::string both = FitAtWord(whole, parentRoom, encoding);
      both += kCaptionJoin;
      both += heading;
      return both;
    }
  }
  return FitAtWord(heading, width, encoding);
}

void Viewer::ShowSectionCaption(int h, int x0, int x1) {
  // The caption's "\x15-" and a blank on either side take four of the columns.
  const std::string entry = CaptionText(h, x1 - x0 - 4);
  const int length = ShownWidth(entry, image_.encoding());
  const int titleLength = ShownWidth(ShownTitle(), image_.encoding());
  if (length + x0 >= x1 - 1 && titleLength >= 10) --x0;
  const int mid = x0 + (x1 - x0) / 2 - length / 2;

  const auto blank = [this](int from, int to) {
    if (to >= from) screen_.video.PutString(from, 1, state_.statusAttr, FitFrom(from, std::string(static_cast<std::size_t>(to - from + 1), ' ')));
  };
  blank(titleLength + 1, mid - 1);
  blank(length + mid, x1 - 1);

  if (Utf8Strings()) {
    PutCenteredText(x0, x1, 1, state_.statusAttr, "\u00A7-" + entry);  // the section sign, as code page 437's 15h
    return;
  }
  std::string caption = "\x15-";
  caption += entry;
  PutCentered(x0, x1, 1, state_.statusAttr, caption);
}

void Viewer::PutStringHere(std::string_view text) {
  Console& console = screen_.console;
  const CursorState at = console.Cursor();
  screen_.video.PutString(at.x, at.y, console.Attr(), FitFrom(at.x, text));
  console.PlaceCursor(std::min(at.x + static_cast<int>(text.size()), kColumns), at.y);
}

std::optional<LineText> Viewer::AskLine(std::string_view prompt, std::string_view defaultText, FieldText kind) {
  const LineEditResult typed = AskLineEnded(prompt, defaultText, nullptr, kind);
  if (typed.exitKey.code == key::kEsc) return std::nullopt;
  return typed.text;
}

LineEditResult Viewer::AskLineEnded(std::string_view prompt, std::string_view defaultText,
                                    const Keyboard::TextChanged& onChange, FieldText kind) {
  // The line editor draws the prompt and its field again after a resize, on
  // the status row as it then stands; the rest of the row is blanked first.
  const QuestionOpen open(redrawQuestion_, [this] { OwnStatusRow(state_.messageAttr, "", state_.messageAttr); });
  redrawQuestion_();
  screen_.console.SetAttr(state_.messageAttr);
  std::string promptText = " ";
  promptText += prompt;
  const LineEditResult typed = screen_.keyboard.PromptLine(1, state_.screenRows, 37, promptText, defaultText, onChange, kind);
  screen_.windows.HideCursor();
  screen_.console.GotoXY(1, 1);
  UseTextAttr();
  DrawTitleAndStatus();
  return typed;
}

Answer Viewer::AskQuestion(std::string_view question, char defaultLetter, std::string_view answers,
                                 TextAttr attr, bool acceptExtended, std::string_view after) {
  Console& console = screen_.console;
  const auto draw = [&] {
    OwnStatusRow(attr, "", attr);
    console.SetAttr(attr);
    console.PlaceCursor(1, state_.screenRows);
    PutStringHere(question);
    PutStringHere(std::string(1, defaultLetter) + std::string(after));
    const CursorState at = console.Cursor();
    console.PlaceCursor(std::max(1, at.x - static_cast<int>(after.size()) - 1), at.y);
    screen_.windows.ShowCursor();
  };
  draw();
  // A resize redraws the screen for its new height, the question with it.
  const QuestionOpen open(redrawQuestion_, draw);

  std::uint8_t answer = 0;
  for (;;) {
    const KeyCode pressed = Keyboard::UpperCaseKey(screen_.keyboard.GetKey());
    if (pressed.extended && !acceptExtended) continue;
    if (pressed.code == key::kEnter) {
      answer = static_cast<std::uint8_t>(defaultLetter);
      break;
    }
    if (answers.find(static_cast<char>(pressed.code)) != std::string_view::npos) {
      answer = pressed.code;
      break;
    }
  }
  screen_.windows.HideCursor();
  DrawTitleAndStatus();
  if (answer == key::kEsc) return std::nullopt;
  return answer;
}

}  // namespace selfdoc
