// P: a range of the manuscript on the printer, in pages with headers, with the
// laser (PCL) or the dot-matrix (ESC/P) family's emphasis codes.

#include <functional>
#include <optional>
#include <string>

#include "output/file_text.h"
#include "output/output.h"
#include "output/unicode_output.h"
#include "platform/printer_setting.h"
#include "screen/keyboard.h"
#include "viewer/whole_line.h"

namespace selfdoc {

namespace {

constexpr std::string_view kFamilyQuestion = " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? ";
constexpr std::string_view kPrintingNotice = "  PRINTING (press Esc to cancel)  ";
constexpr TextAttr kPrintingNoticeAttr = MakeAttr(14, 1);
constexpr std::string_view kPrinterError = "Printer error";
constexpr std::string_view kPrinterNotReady = "Printer not ready";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kFormFeed = '\f';
constexpr int kDefaultPageLength = 66;
constexpr int kHeaderAndFooterLines = 12;  // a page holds pageLength - 12 text lines
constexpr int kFooterLines = 6;            // the last page is filled to pageLength - 6
constexpr std::size_t kPageLengthFieldMax = 8;
constexpr int kNumberColumns = 73;

// A print job for as long as it lives: the spooler's run ends with it, or
// before when End is called.
class PrintJob {
 public:
  explicit PrintJob(Printer& printer) : printer_(printer) { printer_.StartRun(); }
  ~PrintJob() {
    if (open_) printer_.EndRun();
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  int End(const std::function<bool()>& stopWaiting) {
    open_ = false;
    return printer_.EndRun(stopWaiting);
  }

 private:
  Printer& printer_;
  bool open_ = true;
};

}  // namespace

void Output::PrintText() {
  const ViewerState& view = viewer_.state();
  state.print.pause = false;
  if (!PrinterReady()) {
    viewer_.port().Bell();
    // Where the reader named no printer, how to name one.
    viewer_.ShowMessage(printer_.Configured()
                            ? std::string(kPrinterNotReady)
                            : std::string(kPrinterNotReady) + ": " + std::string(kPrinterSettingAdvice));
    state.range.markedRangeOutput = false;
    return;
  }
  const Answer family = viewer_.AskQuestion(kFamilyQuestion, 'E', "EH\x1B", view.messageAttr);
  if (!family) return printer_.DropIfUnused();
  state.print.laserPrinter = family == 'H';
  LoadPrinterCodes();
  if (!AskRangeAndPageLength()) return printer_.DropIfUnused();
  viewer_.DrawTitleAndStatus();
  AskYesNo("Pause after each page", state.print.pause);
  AskYesNo("Use alternative line drawing characters", state.print.altLineDrawing);
  RunPrinting();
}

// A failed write or a job command that ended badly is told once the job has
// ended; the run itself goes on as it would. Esc still cancels while the
// job's command takes the last of the job, and is not left for the text.
void Output::RunPrinting() {
  PrintState& print = state.print;
  print.runWriteFailed = false;
  print.jobCancelled = false;
  bool completed = false;
  bool cancelled = false;
  int ended = kOk;
  {
    const StatusNotice printing(viewer_, kPrintingNotice, kPrintingNoticeAttr);
    PrintJob job(printer_);
    completed = PrintPages();
    ended = job.End([this, &cancelled] { return cancelled = EscPressed(); });
  }
  if (cancelled || print.jobCancelled) {
    viewer_.DrawTitleAndStatus();
    return;
  }
  if (print.runWriteFailed || ended != kOk) {
    const std::string how = ended != kOk ? printer_.RunEndStatus() : std::string();
    viewer_.ShowMessage(how.empty() ? std::string(kPrinterError) : std::string(kPrinterError) + ", " + how);
  }
  if (!completed) return;
  viewer_.DrawTitleAndStatus();
  state.range.markedRangeOutput = false;
}

bool Output::PrintPages() {
  PrintState& print = state.print;
  if (!print.laserPrinter) {
    SendPrinterCode(PrinterCode::kPageLengthPrefix);
    SendToPrinter(std::string(1, static_cast<char>(print.pageLength)));
  }
  print.linesOnPage = 0;
  print.pageNumber = 1;
  PrintPageHeader();
  if (!PrintRange()) return false;
  if (!state.range.markedRangeOutput) {
    for (int i = print.linesOnPage; i < print.pageLength - kFooterLines; ++i) SendToPrinter(kLineEnd);
  }
  return true;
}

bool Output::AskRangeAndPageLength() {
  PrintState& print = state.print;
  for (;;) {
    if (!AskOutputRange()) return false;
    const std::optional<LineText> text =
        viewer_.AskLine("Printing page length: ", Viewer::FormatNumber(print.pageLength, 1));
    if (!text) return false;
    const std::optional<long> number =
        Viewer::ReadWholeNumber(text->view().substr(0, std::min(text->size(), kPageLengthFieldMax)));
    if (!number || *number < -32768 || *number > 32767) {
      print.pageLength = kDefaultPageLength;
      continue;
    }
    print.pageLength = static_cast<int>(*number);
    if (print.pageLength > kHeaderAndFooterLines && print.pageLength < 200) return true;
  }
}

bool Output::PrintRange() {
  const ViewerState& view = viewer_.state();
  PrintState& print = state.print;
  WholeLine whole(viewer_.decoder());
  std::string text;
  const bool utf8Text = viewer_.document().encoding() == TextEncoding::kUtf8;
  for (int line = state.range.outputFirst; line <= state.range.outputLast; ++line) {
    if (print.jobCancelled) return false;
    if (EscPressed()) {
      viewer_.DrawTitleAndStatus();
      return false;
    }
    if (print.linesOnPage == print.pageLength - kHeaderAndFooterLines && !PageBreak()) return false;
    const std::string_view stored = whole.Decode(line, true);
    if (IsScreenOnlyLine(stored, IsPictureLine(viewer_.decoder(), line))) continue;
    text.assign(view.marginBlanks.view());
    // A printer's character set is code page 437.
    text.append(utf8Text ? Cp437ForPrinter(stored) : std::string(stored));
    for (const char c : text) {
      if (!PrintChar(static_cast<std::uint8_t>(c), line)) return false;
    }
    PrintChar('\r', line);
    ++print.linesOnPage;
  }
  return true;
}

// Polled: a resize that comes is followed (the notice drawn again) and never
// waits for a key.
bool Output::EscPressed() { return viewer_.port().PollKey() == KeyCode{key::kEsc, false}; }

void Output::LoadPrinterCodes() {
  state.print.printerCodes = PrinterFamilyCodes(state.print.laserPrinter);
  state.print.pageLength = kDefaultPageLength;
}

void Output::AskYesNo(std::string_view text, bool& answer) {
  std::string question = " ";
  question += text;
  question += " ? (Y/N) ";
  answer = viewer_.AskQuestion(question, answer ? 'Y' : 'N', "YN", viewer_.state().messageAttr) == 'Y';
  viewer_.UseTextAttr();
}

void Output::PrintPageHeader() {
  if (state.range.markedRangeOutput) {
    for (int i = 0; i < 2; ++i) SendToPrinter(kLineEnd);
    return;
  }
  SendToPrinter(Viewer::FormatNumber(state.print.pageNumber, kNumberColumns) + ".");
  for (int i = 0; i < 6; ++i) SendToPrinter(kLineEnd);
}

bool Output::PageBreak() {
  PrintState& print = state.print;
  SendToPrinter(std::string(1, kFormFeed));
  ++print.pageNumber;
  if (print.pause) {
    AskYesNo("Continue with next page", print.continuePaging);
    if (!print.continuePaging) return false;
    ShowPrintingNotice();
  }
  PrintPageHeader();
  print.linesOnPage = 0;
  return true;
}

bool Output::PrintChar(std::uint8_t c, int line) {
  if (const std::optional<PrinterCode> code = CodeForControlByte(c)) {
    SendPrinterCode(*code);
    return true;
  }
  if (c == '\r') {
    SendToPrinter(kLineEnd);
    return true;
  }
  if (c == '\t') {
    SendToPrinter("        ");
    return true;
  }
  if (const std::optional<char> plain = PlainBoxCharacter(c)) {
    SendToPrinter(std::string(1, state.print.altLineDrawing ? *plain : static_cast<char>(c)));
    return true;
  }
  const Document& image = viewer_.document();
  if (c == image.hiddenChar()) {
    const bool beforeFirstSection = image.sectionCount() > 0 && line == image.sectionStart(1) - 1;
    if (beforeFirstSection || state.print.linesOnPage == 0) return true;
    return PageBreak();
  }
  if (c == kFormFeed) return PageBreak();
  SendToPrinter(std::string(1, static_cast<char>(c)));
  return true;
}

void Output::SendPrinterCode(PrinterCode code) {
  SendToPrinter(state.print.printerCodes[static_cast<std::size_t>(code)]);
}

// A write the job's command holds back still reads the keys: Esc cancels the
// job there, and Ctrl-Z stops the program at once, as anywhere.
void Output::SendToPrinter(std::string_view bytes) {
  if (state.print.jobCancelled) return;
  NoteWriteResult(printer_.WriteOrStop(bytes, [this] { return state.print.jobCancelled = EscPressed(); }));
  if (state.writeFailed) state.print.runWriteFailed = true;
}

void Output::ShowPrintingNotice() { viewer_.ShowNotice(kPrintingNotice, kPrintingNoticeAttr); }

}  // namespace selfdoc
