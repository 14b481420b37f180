#pragma once
// The scripted backend: every host service in memory, so that tests drive the
// real program with keys in and read screens out.
//
// How a scripted run ends: when the program waits for a key and the script has
// none left, ScriptedKeys::WaitKey throws ScriptExhausted; when the program
// ends itself, ScriptedProcess::Exit throws ProgramEnded{code}. Both are
// test-only exceptions that unwind to the harness: wrap the run in
// ScriptedServices::Run (or catch them yourself) and look at the RunOutcome.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "platform/key_source.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/screen_grid.h"
#include "platform/services.h"
#include "platform/shell_text.h"
#include "screen/video_adapter.h"
#include "support/scripted_programs.h"

namespace selfdoc {

// Thrown by ScriptedKeys::WaitKey when the script has no key left.
struct ScriptExhausted {};

// Thrown by ScriptedProcess::Exit.
struct ProgramEnded {
  int code = 0;
  bool atOnce = false;  // ExitAtOnce: no exit handler runs
};

// A display in memory: row count and colours are whatever the test sets.
class MemoryDisplay : public Display {
 public:
  struct ScrollNote {
    int top = 0;
    int bottom = 0;
    int lines = 0;
    friend bool operator==(const ScrollNote&, const ScrollNote&) = default;
  };

  // 25 rows in colour, like a colour terminal.
  MemoryDisplay() = default;

  void SetRowCount(int rows) { rows_ = rows; }
  void SetColumnCount(int columns) { columns_ = columns; }
  void SetShowsColour(bool colour) { colour_ = colour; }

  int RowCount() const override { return rows_; }
  int ColumnCount() const override { return columns_; }
  bool ShowsColour() const override { return colour_; }
  void SetBlink(bool blinking) override {
    blinking_ = blinking;
    blinkCalls.push_back(blinking);
  }
  void NoteScroll(int top, int bottom, int lines) override { scrolls.push_back({top, bottom, lines}); }
  void Present(const ScreenGrid& grid, const CursorState& cursor) override {
    ++presentCount;
    lastCursor = cursor;
    lastPresented = grid;
    if (onPresent) onPresent();
  }
  void Bell() override { ++bellCount; }
  bool ShowsNotice() const override { return showsNotice; }

  bool Blinking() const { return blinking_; }
  // Shows a notice in place of the screen, as a terminal too small does.
  bool showsNotice = false;

  // What the program did to the display, for tests to read.
  std::vector<bool> blinkCalls;           // every SetBlink, in order
  std::vector<ScrollNote> scrolls;        // every NoteScroll, in order
  int presentCount = 0;
  CursorState lastCursor{};
  ScreenGrid lastPresented{25};
  int bellCount = 0;
  // Called after each Present, with lastPresented set.
  std::function<void()> onPresent;

 private:
  int rows_ = 25;
  int columns_ = ScreenGrid::kColumns;
  bool colour_ = true;
  bool blinking_ = true;
};

// A PC display adapter whose answers are whatever the test sets.
class ScriptedAdapter : public VideoAdapter {
 public:
  // A VGA with colour display in 80x25 colour text mode, like a colour terminal.
  ScriptedAdapter() = default;

  void SetKind(AdapterKind kind) { kind_ = kind; }
  void SetEgaOrVga(bool egaOrVga) { egaOrVga_ = egaOrVga; }

  AdapterKind Kind() const override { return kind_; }
  bool EgaOrVga() const override { return egaOrVga_; }
  std::uint8_t Mode() const override { return mode_; }
  void SetMode(std::uint8_t mode) override {
    mode_ = mode;
    modeChanges.push_back(mode);
  }

  std::vector<std::uint8_t> modeChanges;  // every SetMode, in order

 private:
  AdapterKind kind_ = AdapterKind::kVgaColour;
  bool egaOrVga_ = true;
  std::uint8_t mode_ = 3;
};

// A queue of keys. KeyWaiting is true while an event is queued (and the front
// is not a pause); WaitKey takes the front, or throws ScriptExhausted.
class ScriptedKeys : public KeySource {
 public:
  // display, when given, takes the row count of each resize as it is read.
  explicit ScriptedKeys(MemoryDisplay* display = nullptr) : display_(display) {}

  // An ordinary key: its character.
  void PushKey(std::uint8_t code) { PushEvent(KeyEvent::Key({code, false})); }
  // An extended key: its scan code (see scan:: in platform/key_codes.h).
  void PushExtended(std::uint8_t scanCode) { PushEvent(KeyEvent::Key({scanCode, true})); }
  // One ordinary key per character.
  void PushText(std::string_view text) {
    for (char c : text) PushKey(static_cast<std::uint8_t>(c));
  }
  void PushEnter() { PushKey(key::kEnter); }
  void PushEsc() { PushKey(key::kEsc); }
  // The display changes to rows rows when this event is read, then reports it.
  void PushResize(int rows) { Push({KeyEvent::Resize(), rows, false}); }
  void PushBreak() { PushEvent(KeyEvent::Break()); }
  // Until the program next waits, no key is waiting: KeyWaiting stays false,
  // so a loop that polls for Esc runs to its end although keys are queued.
  void PushPause() { Push({KeyEvent{}, std::nullopt, true}); }

  // Any event as it is.
  void PushEvent(KeyEvent event) { Push({event, std::nullopt, false}); }
  // Events that come in together, as in one read from a terminal: from the
  // second on, each is buffered (KeyBuffered) once those before it are taken.
  void PushTogether(const std::vector<KeyEvent>& events) {
    for (std::size_t i = 0; i < events.size(); ++i) Push({events[i], std::nullopt, false, i > 0});
  }

  bool KeyWaiting() override {
    ++pollCount;
    if (onPoll) onPoll();
    return !queue_.empty() && !queue_.front().pause;
  }
  bool KeyBuffered() override { return !queue_.empty() && queue_.front().withPrevious; }
  KeyEvent WaitKey() override;

  std::size_t Pending() const;  // events still queued, pauses not counted
  bool Empty() const { return Pending() == 0; }

  // Called at the start of every WaitKey, before the queue is looked at: lets a
  // test look at the screen at each wait.
  std::function<void()> onWait;
  // Called at every KeyWaiting, before the queue is looked at: lets a test
  // push a key at the moment something it watches has happened.
  std::function<void()> onPoll;

  int waitCount = 0;
  int pollCount = 0;

 private:
  struct Entry {
    KeyEvent event;
    std::optional<int> resizeRows;
    bool pause = false;
    bool withPrevious = false;  // came in together with the event before
  };
  void Push(Entry entry) { queue_.push_back(entry); }

  MemoryDisplay* display_;
  std::deque<Entry> queue_;
};

// Time that passes only when the program waits.
class VirtualClock : public Clock {
 public:
  void Delay(int milliseconds) override {
    if (onDelay) onDelay(milliseconds);
    delays.push_back(milliseconds);
    elapsedMilliseconds += milliseconds;
  }
  DateTime Now() const override { return now; }
  // The time the delays made, plus readStep for every earlier reading (time
  // that work takes, for tests of what the program does while it works).
  long long Milliseconds() const override {
    readTime += readStep;
    return elapsedMilliseconds + readTime - readStep;
  }

  DateTime now{1994, 6, 15, 12, 0, 0};
  long long elapsedMilliseconds = 0;
  long long readStep = 0;
  mutable long long readTime = 0;
  std::vector<int> delays;
  // Called at each Delay before the time passes: lets a test look at the
  // screen while the program waits.
  std::function<void(int)> onDelay;
};

class ScriptedEnvironment : public Environment {
 public:
  std::optional<std::string> Variable(std::string_view name) const override;
  const std::vector<std::string>& Parameters() const override { return parameters; }
  std::optional<std::string> ProgramDirectory() const override { return programDirectory; }
  // As a POSIX host offers them: XDG_RUNTIME_DIR and TMPDIR of the
  // variables, then /tmp.
  std::vector<std::string> TemporaryPlaces() const override;
  bool Utf8Locale() const override { return utf8Locale; }
  std::string_view TextLineEnd() const override { return textLineEnd; }

  std::map<std::string, std::string, std::less<>> variables;
  std::vector<std::string> parameters;
  std::optional<std::string> programDirectory;
  bool utf8Locale = true;
  // CR LF, as the Windows host and the text files of the PC the viewer
  // comes from; "\n" for a POSIX host.
  std::string textLineEnd = "\r\n";
};

class ScriptedProcess : public Process {
 public:
  [[noreturn]] void Exit(int code) override {
    exitCode = code;
    throw ProgramEnded{code};
  }
  [[noreturn]] void ExitAtOnce(int code) override {
    exitCode = code;
    throw ProgramEnded{code, true};
  }
  void Suspend() override { ++suspendCount; }
  std::optional<int> exitCode;
  int suspendCount = 0;
};

// Text for the shell, kept as it is noted.
class ScriptedShellText : public ShellText {
 public:
  void NoteForShell(std::string_view text) override {
    notes += text;
    if (onNote) onNote(text);
  }
  std::string notes;
  // Called with each text as it is noted: lets a test see when it comes.
  std::function<void(std::string_view)> onNote;
};

// Files in memory under absolute slash-separated paths. Directories must exist
// for a file to be created in them ("/" always does). Every file read or
// written is visible in `files` at once.
class MemoryFileSystem : public FileSystem {
 public:
  struct File {
    std::string content;
    DateTime modified{1994, 1, 1, 0, 0, 0};
    bool executable = true;
  };

  MemoryFileSystem() { directories.insert("/"); }

  // Puts a file (and its directories) in place; path relative to the current
  // directory unless it begins with "/".
  void AddFile(std::string_view path, std::string_view content, DateTime modified = {1994, 1, 1, 0, 0, 0});
  void AddDirectory(std::string_view path);
  // The content of a file, or nullopt when there is none.
  std::optional<std::string> Content(std::string_view path);

  int Create(std::string_view path, std::unique_ptr<TextFile>& file) override;
  int OpenAppend(std::string_view path, std::unique_ptr<TextFile>& file) override;
  int OpenRead(std::string_view path, std::unique_ptr<TextFile>& file) override;
  int OpenAppendText(std::string_view path, std::unique_ptr<TextFile>& file, std::uint64_t& textLength) override;
  int Truncate(std::string_view path, std::uint64_t length) override;
  int Delete(std::string_view path) override;
  bool IsTerminal(std::string_view path) override { return terminals.contains(FullPath(path)); }
  std::optional<FileEntry> FindFirst(std::string_view path) override;
  std::string CurrentDirectory() override { return currentDirectory; }
  int ChangeDirectory(std::string_view path) override;
  std::string FullPath(std::string_view name) override;
  const PathRules& Paths() const override { return paths; }

  // As a POSIX host writes paths; a test may give another host's.
  PathRules paths{.directorySeparators = "/",
                  .listSeparator = ':',
                  .drives = false,
                  .quotedEntries = false,
                  .defaultProgramPath = "/bin:/usr/bin",
                  .defaultProgramExtensions = ""};
  std::map<std::string, File, std::less<>> files;
  std::set<std::string, std::less<>> directories;
  std::string currentDirectory = "/";
  // Paths that cannot be opened for writing (kAccessDenied).
  std::set<std::string, std::less<>> readOnly;
  // Paths that cannot be opened for reading (kAccessDenied), as a file with
  // write permission only.
  std::set<std::string, std::less<>> writeOnly;
  // Names that are there as devices, not regular files (a FIFO, a terminal):
  // what is written to one is kept in `files` under its name.
  std::set<std::string, std::less<>> devices;
  // Devices that are terminals: opening them for writing is refused.
  std::set<std::string, std::less<>> terminals;
  // Devices that are pipes nobody reads yet: opening them for writing says
  // kNoReaderYet until a test takes the name out.
  std::set<std::string, std::less<>> withoutReader;
  // Writes fail with kDiskFull once this many bytes are in a file being written.
  std::optional<std::size_t> diskFullAt;

 private:
  int OpenForWriting(std::string_view path, bool truncate, std::unique_ptr<TextFile>& file);
  bool ParentExists(const std::string& fullPath) const;
};

// A printer that keeps what it is sent: every byte, and each run's bytes apart.
class RecordingPrinter : public Printer {
 public:
  void Open() override { ++openCount; }
  bool Ready() override { return ready; }
  bool Configured() const override { return configured; }
  void DropIfUnused() override { ++dropCount; }
  int StartRun() override {
    runs.emplace_back();
    inRun = true;
    return kOk;
  }
  int Write(std::string_view data) override {
    if (failWritesAfter && bytes.size() + data.size() > *failWritesAfter) return kDiskFull;
    bytes.append(data);
    if (inRun) runs.back().append(data);
    return kOk;
  }
  // The run's first write waits for the job's command (heldWritePolls).
  int WriteOrStop(std::string_view data, const std::function<bool()>& stopWaiting) override {
    if (inRun && runs.back().empty() && stopWaiting) {
      if (whileWriteHeld) whileWriteHeld();
      for (int poll = 0; poll < heldWritePolls; ++poll) {
        if (stopWaiting()) {
          ++cancelledJobs;
          inRun = false;
          return kOk;
        }
      }
    }
    return Write(data);
  }
  using Printer::EndRun;
  int EndRun(const std::function<bool()>& stopWaiting) override {
    inRun = false;
    if (stopWaiting && beforeJobEnds) beforeJobEnds();
    for (int poll = 0; poll < jobEndPolls && stopWaiting; ++poll) {
      if (stopWaiting()) {
        ++cancelledJobs;
        return kOk;
      }
    }
    return endStatus.empty() ? kOk : kDiskReadError;
  }
  std::string RunEndStatus() const override { return endStatus; }

  // Writes that would take the bytes past this many fail (a full device).
  std::optional<std::size_t> failWritesAfter;
  // Not empty: every run ends badly, so ("exit status 1").
  std::string endStatus;
  // A job's command that takes this many of EndRun's polls to end after the
  // run's last byte; a poll that says stop cancels the job.
  int jobEndPolls = 0;
  int cancelledJobs = 0;
  std::function<void()> beforeJobEnds;  // once the run's last byte is written
  // A job's command that takes none of the run's bytes for this many of
  // WriteOrStop's polls at the run's first write; a poll that says stop
  // cancels the job. whileWriteHeld is called as that write begins to wait.
  int heldWritePolls = 0;
  std::function<void()> whileWriteHeld;
  bool ready = true;
  bool configured = true;  // named by the reader (SELFDOC_PRINTER)
  int openCount = 0;
  int dropCount = 0;  // DropIfUnused calls: the reader asked and printed nothing
  bool inRun = false;
  std::string bytes;              // everything written
  std::vector<std::string> runs;  // what each run wrote
};

// How a scripted run ended.
struct RunOutcome {
  enum class Kind { kReturned, kScriptExhausted, kProgramEnded };
  Kind kind = Kind::kReturned;
  int exitCode = 0;  // for kProgramEnded
};

// Bookmarks kept in memory; a test hands the same store to a second run.
class MemoryBookmarkStore : public BookmarkStore {
 public:
  std::optional<StoredBookmark> Find(std::uint32_t document) override {
    const auto found = kept.find(document);
    if (found == kept.end()) return std::nullopt;
    return found->second;
  }
  void Keep(std::uint32_t document, StoredBookmark bookmark) override {
    ++keepCount;
    kept.insert_or_assign(document, bookmark);
  }
  std::map<std::uint32_t, StoredBookmark> kept;
  int keepCount = 0;
};

// Every service of the program, scripted, in one object.
struct ScriptedServices {
  // files and printer, when given, stand in for the memory ones (a test on
  // the host's own files or printer).
  explicit ScriptedServices(FileSystem* hostFiles = nullptr, Printer* hostPrinter = nullptr)
      : services_{display, keys, clock, hostFiles != nullptr ? *hostFiles : files, environment, exits, process, shell,
                  hostPrinter != nullptr ? *hostPrinter : printer, programs.services, bookmarks} {}
  ScriptedServices(const ScriptedServices&) = delete;
  ScriptedServices& operator=(const ScriptedServices&) = delete;

  MemoryDisplay display;
  ScriptedAdapter adapter;  // what a Screen made on display is told
  ScriptedKeys keys{&display};
  VirtualClock clock;
  MemoryFileSystem files;
  ScriptedEnvironment environment;
  ExitChain exits;
  ScriptedProcess process;
  ScriptedShellText shell;
  RecordingPrinter printer;
  ScriptedPrograms programs{&keys};
  MemoryBookmarkStore bookmarks;

  Services& services() { return services_; }

  // Runs body; a ScriptExhausted or ProgramEnded coming out of it ends the run
  // and is reported in the outcome. The exit chain is run when the program
  // ended itself, as the host's exit() would, unless it ended at once.
  RunOutcome Run(const std::function<void()>& body);

 private:
  Services services_;
};

}  // namespace selfdoc
