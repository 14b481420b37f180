// T: a range of the manuscript into a text file, appended or overwritten.
//
// Esc during a run takes back what the run did: a file it created or
// truncated is removed, a file it appended to is cut back to the text it held
// before. Only regular files are removed or cut, never a device. A failed
// write, or a close that could not write the last of the buffer, is reported.
// A terminal is refused: the text would be written over this screen. A pipe
// that nobody reads yet is waited on, with Esc at hand.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "output/file_text.h"
#include "output/output.h"
#include "output/send_buffer.h"
#include "screen/keyboard.h"
#include "viewer/whole_line.h"

namespace selfdoc {

namespace {

constexpr std::string_view kExistsQuestion = " File already exists, <A>ppend or <O>verwrite ? (or Esc) ";
constexpr std::string_view kWriteError = "File write error";
constexpr std::string_view kIsATerminal = " is a terminal; give a file";
constexpr int kReaderWaitStep = 50;  // milliseconds between tries to open a pipe

// What the run must take back when the reader cancels it.
struct RunUndo {
  FileSystem& files;
  std::string name;
  bool appending = false;
  std::uint64_t textLength = 0;  // of the file appended to, before the run

  void TakeBack() const {
    const std::optional<FileEntry> entry = files.FindFirst(name);
    if (!entry || !entry->isRegularFile) return;
    if (appending) {
      files.Truncate(name, textLength);
    } else {
      files.Delete(name);
    }
  }
};

// Opens the file; where it is a pipe that nobody reads yet, tries again every
// few milliseconds with a notice shown, until a reader comes or the reader
// here gives up with Esc or Q (nullopt). The keys are polled as during the
// run: Ctrl-C ends the program and Ctrl-Z stops it, as anywhere.
std::optional<int> OpenWaitingForReader(Viewer& viewer, std::string_view name, const std::function<int()>& open) {
  int opened = open();
  if (opened != kNoReaderYet) return opened;
  std::string notice = " . . . waiting for a reader of ";
  notice += Keyboard::UpperCase(name).view();
  notice += ", Esc cancels ";
  const StatusNotice waiting(viewer, notice, viewer.state().messageAttr);
  ViewerPort& port = viewer.port();
  for (;;) {
    const std::optional<KeyCode> typed = port.PollKey();
    if (typed && (*typed == KeyCode{key::kEsc, false} || Keyboard::UpperCaseKey(*typed) == KeyCode{'Q', false})) {
      return std::nullopt;
    }
    port.clock().Delay(kReaderWaitStep);
    opened = open();
    if (opened != kNoReaderYet) return opened;
  }
}

}  // namespace

std::optional<Output::SendTarget> Output::AskSendTarget() {
  FileSystem& files = viewer_.port().files();
  SendState& send = state.send;
  if (!AskOutputRange()) return std::nullopt;
  const std::optional<LineText> typed = viewer_.AskLine("Filename to send to: ", send.sendFileName);
  if (!typed) {
    viewer_.DrawTitleAndStatus();
    return std::nullopt;
  }
  send.sendFileName.assign(*typed);
  SendTarget target{send.sendFileName.str()};
  if (files.IsTerminal(target.name)) {
    viewer_.ShowMessage(target.name + std::string(kIsATerminal));
    return std::nullopt;
  }
  // A name that exists asks first, whether or not it can be read: a file
  // with write permission only must not lose its text unasked.
  if (files.FindFirst(target.name)) {
    viewer_.port().ShowCursor();
    const Answer choice =
        viewer_.AskQuestion(kExistsQuestion, send.existsAnswer, "AO\x1B", viewer_.state().messageAttr);
    if (!choice) return std::nullopt;
    send.existsAnswer = static_cast<char>(*choice);
    target.appending = send.existsAnswer == 'A';
  }
  return target;
}

void Output::SendToFile() {
  const ViewerState& view = viewer_.state();
  ViewerPort& port = viewer_.port();
  FileSystem& files = port.files();
  // The text file is one of this host's: its line end is the host's.
  const std::string_view lineEnd = port.environment().TextLineEnd();

  const std::optional<SendTarget> target = AskSendTarget();
  if (!target) return;
  const std::string& name = target->name;
  std::unique_ptr<TextFile> file;
  RunUndo undo{files, name, target->appending};
  const std::optional<int> opened = OpenWaitingForReader(viewer_, name, [&] {
    return undo.appending ? files.OpenAppendText(name, file, undo.textLength) : files.Create(name, file);
  });
  if (!opened) {
    viewer_.DrawTitleAndStatus();
    return;
  }
  if (*opened == kIsTerminal) return viewer_.ShowMessage(name + std::string(kIsATerminal));
  if (*opened != kOk) {
    viewer_.ShowMessage("Cannot create " + name);
    return;
  }
  // Esc is read also while a slow reader of a pipe holds a write back.
  const auto escPressed = [&port] { return port.PollKey() == KeyCode{key::kEsc, false}; };
  SendBuffer buffer(std::move(file), escPressed);
  std::string notice = " . . . sending text to ";
  notice += Keyboard::UpperCase(name).view();
  notice += ' ';
  const StatusNotice sending(viewer_, notice, view.messageAttr);

  const auto cancel = [&] {
    buffer.Close();
    undo.TakeBack();
    viewer_.DrawTitleAndStatus();
    viewer_.DrawWindow();
  };
  const auto fail = [&] {
    viewer_.ShowMessage(kWriteError);
    buffer.Close();
  };
  NoteWriteResult(buffer.Put(lineEnd));
  bool failed = state.writeFailed;
  NoteWriteResult(buffer.Put(lineEnd));
  if (failed || state.writeFailed) return fail();

  // A UTF-8 document's file is UTF-8 whatever the locale: code page 437
  // would lose its characters.
  const bool utf8Text = viewer_.document().encoding() == TextEncoding::kUtf8;
  const FileTextRules rules{viewer_.document().hiddenChar(), utf8Text || port.environment().Utf8Locale(), false, true,
                            utf8Text};
  std::string bytes;
  std::string text;
  WholeLine whole(viewer_.decoder());
  for (int line = state.range.outputFirst; line <= state.range.outputLast; ++line) {
    const std::string_view stored = whole.Decode(line, true);
    if (IsScreenOnlyLine(stored, IsPictureLine(viewer_.decoder(), line))) continue;
    text.assign(view.marginBlanks.view());
    text.append(stored);
    bytes.clear();
    AppendFileText(bytes, text, rules);
    NoteWriteResult(buffer.Put(bytes));
    failed = state.writeFailed;
    NoteWriteResult(buffer.Put(lineEnd));
    state.writeFailed = state.writeFailed || failed;

    // Polled: a resize that comes is followed (the notice drawn again) and
    // never waits for a key.
    if (buffer.Stopped() || escPressed()) return cancel();
    if (state.writeFailed) return fail();
  }
  const int closed = buffer.Close();
  if (buffer.Stopped()) return cancel();
  if (closed != kOk) viewer_.ShowMessage(kWriteError);
  viewer_.DrawTitleAndStatus();
}

}  // namespace selfdoc
