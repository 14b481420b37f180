#pragma once
// The output commands: the range question, sending a range to a text file (T)
// and printing it (P), within the document's output permission. One Output
// per viewer; the frame makes it and binds its commands.
//
// Their routines are split by subject over output_range.cpp, send_to_file.cpp
// and print_text.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/output_state.h"
#include "output/printer_codes.h"
#include "platform/printer.h"
#include "viewer/viewer.h"

namespace selfdoc {

class Output {
 public:
  explicit Output(Viewer& viewer) : viewer_(viewer), printer_(viewer.port().printer()) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  OutputState state;

  // Binds T and P in the viewer's command table; each does nothing where the
  // document's output permission does not allow it.
  void BindCommands();

  // The range question; false when the reader cancelled it, or chose the
  // marked block where there is none.
  bool AskOutputRange();
  void NoMarkedText();

  // T.
  void SendToFile();
  // writeFailed from the result code of the last file or printer operation.
  void NoteWriteResult(int result) { state.writeFailed = result != 0; }

  // P.
  void PrintText();
  // The printer is opened here, when printing is first asked for.
  bool PrinterReady() {
    printer_.Open();
    return printer_.Ready();
  }
  void LoadPrinterCodes();
  void AskYesNo(std::string_view text, bool& answer);
  void PrintPageHeader();
  // False when the reader chose to stop at the page break.
  bool PageBreak();
  bool PrintChar(std::uint8_t c, int line);
  void SendPrinterCode(PrinterCode code);
  // The printing notice again (after a pause at a page break).
  void ShowPrintingNotice();

 private:
  // T's file name, and whether to append to the file where it exists.
  struct SendTarget {
    std::string name;
    bool appending = false;
  };
  // Asks for T's file and, where it exists, whether to append or overwrite;
  // nothing where the reader cancels or names a terminal (said on the status row).
  std::optional<SendTarget> AskSendTarget();
  // The status row: text from column 1, blanks to column 80, in attr.
  void WriteStatusRow(std::string_view text, TextAttr attr);
  void SendToPrinter(std::string_view bytes);
  // A key is waiting and it is Esc; any other waiting key is thrown away.
  bool EscPressed();
  // The run with its job open and its notice shown, then what went wrong.
  void RunPrinting();
  // The pages of the run; false when it was ended early.
  bool PrintPages();
  // The page-length question until a page length is accepted; false on Esc.
  bool AskRangeAndPageLength();
  // The text lines of the range; false when the run was ended early.
  bool PrintRange();

  Viewer& viewer_;
  Printer& printer_;
};

}  // namespace selfdoc
