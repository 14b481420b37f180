// The Win32 services of the Windows backend on Windows itself (under Wine in
// the tests): files with UTF-16 names and CR LF text, the swap file that the
// system deletes, the bookmark file, the printer's file and command, programs
// started with their words intact, the environment, expanded memory and the
// arena. A plain program (the cross compiler has no test framework): each
// check says what failed, and the last line counts them.
//
// Run as `win32_backend_check SCRATCH_DIR [BOUND_DOCUMENT]` (the document's
// resources are checked too when it is given); it also serves as the program the
// checks start: `win32_backend_check --write-args FILE WORD...` writes its
// words, `--copy-input FILE` copies its standard input, and `--exit-with
// CODE` ends with that exit code.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/path_search.h"
#include "platform/windows/command_line.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_session.h"
#include "platform/windows/win32_console_api.h"
#include "platform/windows/win32_bookmark_store.h"
#include "platform/windows/win32_clock.h"
#include "platform/windows/win32_environment.h"
#include "platform/windows/win32_expanded_memory.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_memory_arena.h"
#include "platform/windows/win32_printer.h"
#include "platform/windows/win32_program_runner.h"
#include "platform/windows/win32_random_access_file.h"
#include "platform/windows/win32_swap_files.h"
#include "platform/windows/win32_text.h"

namespace {

using namespace selfdoc;

// Check adds to these two counters, and main turns them into the last line and the exit status: 0
// when nothing failed, otherwise 1.
int passed = 0;
int failed = 0;

// A failed check is counted and printed, but the run goes on, so callers guard a pointer with
// their own if before using it. The text in what is built before the call whether or not the check
// passes; a message that calls ReadAll therefore reads the file once more even on success.
void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// Trouble comes back as text in angle brackets instead of a failure: the open error, or "<short>"
// when the read does not fill the buffer. A comparison with the expected bytes then fails, and the
// message that prints this result shows why.
std::string ReadAll(const std::string& path) {
  std::string error;
  const auto file = OpenRandomAccessFile(path, error);
  if (!file) return "<" + error + ">";
  std::string bytes(static_cast<std::size_t>(file->Size()), '\0');
  if (!file->ReadAt(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), 0)) return "<short>";
  return bytes;
}

// Asks for attributes without opening the file, so it can look at a file that another handle holds
// unshared, such as the open swap file. It is true for a directory too.
bool Exists(const std::string& path) { return GetFileAttributesW(Utf16Of(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Reports nothing: if the file can't be created, no bytes are written and the check that reads the
// file later fails instead. The helper modes use it too, to leave their result for the process
// that started them.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
  Win32FileSystem files;
  std::unique_ptr<TextFile> file;
  files.Create(path, file);
  if (file) {
    file->Write(bytes);
    file->Close();
  }
}

// One file is carried through the whole sequence: created, found, read, appended to and at last
// deleted, so a step moved or taken out changes what later steps expect to find. The file named by
// marked must also last until the check of executable near the end.
void CheckFiles(const std::string& dir) {
  Win32FileSystem files;
  // A name beyond any code page: only the UTF-16 API reaches it.
  const std::string name = dir + "\\r\xC3\xA9sum\xC3\xA9-\xE6\x96\x87\xE6\x9B\xB8.txt";
  std::unique_ptr<TextFile> file;
  Check(files.Create(name, file) == kOk && file, "a file with a UTF-16 name is created");
  if (file) {
    Check(file->Write("first\r\nsecond\r\n") == kOk, "text is written");
    Check(file->Close() == kOk, "the file closes");
  }
  Check(ReadAll(name) == "first\r\nsecond\r\n", "the bytes are as written, CR LF and all: " + ReadAll(name));
  const std::optional<FileEntry> entry = files.FindFirst(name);
  // The size is 15 because "first" with CR LF takes 7 bytes and "second" with CR LF takes 8. The
  // name must come back without its directory and in UTF-8, the form in which it was given.
  Check(entry && entry->name == "r\xC3\xA9sum\xC3\xA9-\xE6\x96\x87\xE6\x9B\xB8.txt" && entry->size == 15 &&
            entry->isRegularFile,
        "FindFirst gives the name, size and kind");
  Check(entry && entry->modified.year >= 2000, "and a date");
  Check(files.OpenRead(name, file) == kOk, "it opens for reading");
  std::string line;
  if (file) {
    Check(file->ReadLine(line) == kOk && line == "first", "the first line without its CR LF: " + line);
    Check(file->ReadLine(line) == kOk && line == "second", "the second line: " + line);
    Check(file->AtEnd(), "then the end");
    Check(file->Write("x") == kFileNotOpenForOutput, "a file read is not written");
    file->Close();
  }
  Check(files.OpenAppend(name, file) == kOk && file && file->Write("third\r\n") == kOk && file->Close() == kOk,
        "appending");
  Check(ReadAll(name) == "first\r\nsecond\r\nthird\r\n", "appends after the text");

  const std::string marked = dir + "\\marked.txt";
  // Six bytes: "old", CR LF and the mark 0x1A. OpenAppendText must report 5, the length once the
  // mark is gone, so the text added next begins where the mark stood and the file then holds no
  // 0x1A in its middle.
  WriteFileBytes(marked, "old\r\n\x1A");
  std::uint64_t length = 0;
  Check(files.OpenAppendText(marked, file, length) == kOk && length == 5, "an end-of-file mark is taken away");
  if (file) {
    file->Write("new\r\n");
    file->Close();
  }
  Check(ReadAll(marked) == "old\r\nnew\r\n", "new text follows the old: " + ReadAll(marked));
  // Cutting to 3 bytes takes away the first line's CR LF and everything after it, leaving "old"
  // with no line end.
  Check(files.Truncate(marked, 3) == kOk && ReadAll(marked) == "old", "truncated");

  Check(files.OpenRead(dir + "\\absent.txt", file) == kFileNotFound, "a missing file");
  Check(files.OpenRead(dir + "\\no-such-dir\\x.txt", file) == kPathNotFound, "a missing directory");
  Check(files.OpenRead(dir, file) == kAccessDenied, "a directory is not a text file");
  // Devices are no text files: nothing is written to them, nor read. (The
  // reserved names with an extension are devices under Wine and on Windows
  // before 11; the console's own names are devices only bare.)
  for (const std::string& place : {dir + "\\nul", dir + "\\NUL.txt", dir + "\\aux.txt", dir + "\\con",
                                   std::string("CONOUT$"), std::string("\\\\.\\NUL"), dir + "\\com1.log",
                                   dir + "\\lpt1"}) {
    // For a bare name such as CONOUT$ there is no backslash: find_last_of gives npos, adding 1
    // wraps it round to 0, and the whole name is kept.
    const std::string device = place.substr(place.find_last_of('\\') + 1);
    std::uint64_t before = 0;
    // Here and in the next three calls the out pointer must be null after the refusal, as well as
    // the status being right; a leftover object could otherwise be taken for an open file.
    Check(files.Create(place, file) == kAccessDenied && !file, std::string("creating the device ") + device);
    Check(files.OpenAppend(place, file) == kAccessDenied && !file, std::string("appending to ") + device);
    Check(files.OpenAppendText(place, file, before) == kAccessDenied && !file, std::string("adding text to ") + device);
    Check(files.OpenRead(place, file) == kAccessDenied && !file, std::string("reading ") + device);
  }
  Check(files.Create(dir + "\\nullify.txt", file) == kOk && file && file->Close() == kOk,
        "a name that only starts like a device is a file");
  // FindFirst must stop finding the file at once, and the second Delete below relies on this one
  // having worked: it expects kFileNotFound for the same name.
  Check(files.Delete(name) == kOk && !files.FindFirst(name), "deleted");
  Check(files.Delete(name) == kFileNotFound, "deleting it again");
  Check(files.ChangeDirectory(dir + "\\no-such-dir") == kPathNotFound, "changing to a missing directory");
  // The checks after this one go on using dir, and main still has the document's path to pass on,
  // so full paths for both arguments keep them independent of the current directory.
  Check(files.ChangeDirectory(dir) == kOk, "changing to the scratch directory");
  Check(files.FullPath("rel.txt") == files.CurrentDirectory() + "\\rel.txt", "a relative name made full: " +
                                                                                 files.FullPath("rel.txt"));
  // The host's PATH list keeps its drive letters.
  const PathRules& rules = files.Paths();
  // Splitting at colons as well would cut "C:\a" into "C" and "\a"; exactly two entries must come
  // out, with their drives.
  Check(rules.SplitList("C:\\a;D:\\b") == std::vector<std::string_view>{"C:\\a", "D:\\b"},
        "PATH is split at semicolons only");
  Check(rules.listSeparator == ';', "PATH entries are separated by semicolons");
  // "C:run" has no separator but still names a place, the current directory of drive C, so it must
  // not be looked up along PATH as the bare "run" is.
  Check(rules.HasDirectoryPart("C:run") && rules.HasDirectoryPart("dir\\run") && rules.HasDirectoryPart("dir/run") &&
            !rules.HasDirectoryPart("run"),
        "a drive or either separator places a name");
  // The extensions are appended in PATHEXT's order and with its letter case, which is why searches
  // below expect names ending in ".EXE" even where the file was made as ".exe".
  Check(rules.ProgramFileNames("run", std::string(".COM;.EXE")) == std::vector<std::string>{"run.COM", "run.EXE"},
        "a name without an extension stands for each of PATHEXT's");
  Check(rules.ProgramFileNames("run", std::nullopt).size() == 4, "PATHEXT unset: the system's four");
  Check(rules.ProgramFileNames("run.bat", std::string(".EXE")) == std::vector<std::string>{"run.bat"},
        "an extension given");
  WriteFileBytes(dir + "\\tool.exe", "x");
  // The file tool.exe holds one letter and is no real program, so the answer has to come from the
  // extension and not from the content.
  Check(files.FindFirst(dir + "\\tool.exe")->executable && !files.FindFirst(marked)->executable,
        "a program is a file with a program's extension");
  WriteFileBytes(dir + "\\HELP.DOC", "help");
  // The directory already ends in a backslash, and the result must hold just one between it and
  // the name.
  Check(FindInDirectories(files, "HELP.DOC", {dir + "\\"}, SearchRule::kDataFile) == dir + "\\HELP.DOC",
        "a file searched in a directory ending in \\");
  // A quoted PATH entry (a directory with a blank) is searched without its
  // quotes.
  const std::string spaced = dir + "\\with space";
  CreateDirectoryW(Utf16Of(spaced).c_str(), nullptr);
  WriteFileBytes(spaced + "\\quoted.exe", "x");
  // The file was made as quoted.exe, but the expected name ends in ".EXE": the extension comes
  // from the list given here, and Windows finds the file because its names ignore case. The entry
  // C:\nowhere comes first so that the search has to go on past a miss.
  Check(FindOnPath(files, "quoted", SearchRule::kProgram, "C:\\nowhere;\"" + spaced + "\"", std::string(".EXE")) ==
            spaced + "\\quoted.EXE",
        "a quoted PATH entry is searched");
}

// The payload's file mapped whole: the same bytes as read, one view for its
// life, kept from being written while it is open; an empty file is not
// mapped and still reads.
void CheckMappedFile(const std::string& dir) {
  const std::string name = dir + "\\mapped.bin";
  std::string bytes;
  // The pattern repeats every 251 bytes, which does not divide a page of 4096: the same place one
  // page on holds a different value, so a view with a page missing or out of place differs from
  // the bytes written.
  for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<char>(i * 7 % 251));
  WriteFileBytes(name, bytes);
  std::string error;
  const auto file = OpenRandomAccessFile(name, error);
  Check(file != nullptr, "the file opens: " + error);
  if (file) {
    const std::span<const std::uint8_t> view = file->Map();
    Check(view.size() == bytes.size() && std::memcmp(view.data(), bytes.data(), bytes.size()) == 0,
          "its view holds its bytes");
    Check(file->Map().data() == view.data(), "a second call gives the same view");
    std::uint8_t at[3] = {};
    // Three bytes from offset 99997 end exactly at the last one, 99999, so this reads right up to
    // the end of the file. The size is compared first, because the indexes into the view are valid
    // only if it has all 100000 bytes.
    Check(view.size() == bytes.size() && file->ReadAt(at, 99997) && at[0] == view[99997] && at[2] == view[99999],
          "and reads still read");
    // This handle offers to share both reading and writing, so a refusal comes from the sharing
    // that the already open file allows, not from what is asked for here.
    const HANDLE writer = CreateFileW(Utf16Of(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    Check(writer == INVALID_HANDLE_VALUE, "no one writes the file while it is open");
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  }
  const std::string empty = dir + "\\empty.bin";
  WriteFileBytes(empty, "");
  // Windows refuses to make a mapping of a file of length zero, so this case needs its own path:
  // the open must succeed and Map must give an empty span instead of an error.
  const auto none = OpenRandomAccessFile(empty, error);
  Check(none != nullptr && none->Size() == 0 && none->Map().empty(), "an empty file has no view");
  // The running program's own file, as a viewer maps the document bound to it.
  wchar_t self[MAX_PATH];
  // The returned length leaves out the terminating null, so it is the right count for building the
  // string below.
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  const auto program = OpenRandomAccessFile(Utf8Of(std::wstring(self, length)), error);
  // "MZ" are the first two bytes of a Windows executable, so they show that the view starts at the
  // beginning of the file.
  Check(program != nullptr && program->Map().size() == program->Size() && program->Map()[0] == 'M' &&
            program->Map()[1] == 'Z',
        "the running program maps its own file: " + error);
}

// The same path is used for two lives of the file: one ended by Remove, one by the handler meant
// for a control event. The second Create can succeed only if Remove has really freed the name,
// since Create refuses a path that exists.
void CheckSwapFile(const std::string& dir) {
  Win32SwapFiles swap;
  const std::string path = dir + "\\qzswap1.$$$";
  Check(swap.FreeSpace(path) > 0, "free space is told");
  std::unique_ptr<SwapFile> file = swap.Create(path);
  Check(file != nullptr && Exists(path), "the swap file is made");
  Check(swap.Create(path) == nullptr, "never over a file of that name");
  if (file) {
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    std::uint8_t back[5] = {};
    // Write and Read go on from one file position, so Rewind has to stand between them; without it
    // Read would start after the fifth byte and bring nothing back.
    Check(file->Write(bytes, 5) == 5 && file->Commit() && file->Rewind() && file->Read(back, 5) == 5 &&
              std::memcmp(bytes, back, 5) == 0,
          "written, committed and read back");
    std::string error;
    Check(OpenRandomAccessFile(path, error) == nullptr, "no one else opens it");
    Check(swap.Held(path), "a viewer's open swap file is held");
  }
  // Ownership of the open file passes to Remove, which leaves the local pointer free to take the
  // next one.
  Check(swap.Remove(std::move(file), path) == kOk && !Exists(path), "removed");
  Check(!swap.Held(path), "a removed one is not");
  file = swap.Create(path);
  // The handler and its context are called directly here, as a control handler would do it, while
  // the SwapFile object is still alive. That is why reset follows: the object's destructor then
  // runs after its file has already been closed, and must cope with that.
  const SignalSafeCall removal = swap.RemovalInSignal();
  removal.handler(removal.context);
  Check(!Exists(path), "the control handler's removal closes it, and the system deletes it");
  file.reset();
  Check(!Exists(path), "the file's own end after that does no harm");
}

void CheckBookmarks(const std::string& dir) {
  // The first argument is the value of SELFDOC_STATE and the second that of LOCALAPPDATA. "off"
  // must win even though a directory is given.
  Check(!WindowsBookmarkFilePath(std::string("off"), dir), "SELFDOC_STATE=off keeps nothing");
  Check(!WindowsBookmarkFilePath(std::nullopt, std::nullopt), "no LOCALAPPDATA, nothing kept");
  const std::optional<std::string> path = WindowsBookmarkFilePath(std::nullopt, dir);
  Check(path == dir + "\\selfdoc\\bookmarks", "under LOCALAPPDATA\\selfdoc");
  Win32BookmarkStore store(path);
  // This holds only in a scratch directory without bookmarks from an earlier run, since this key
  // is kept in the file a few lines below.
  Check(!store.Find(0x1234), "nothing kept yet");
  store.Keep(0x1234, StoredBookmark{120, 8});
  store.Keep(0xABCD, StoredBookmark{3, 0});
  store.Keep(0x1234, StoredBookmark{7, 16});
  // A second store on the same path has to get its answers from the file, not from the first one's
  // memory. Key 0x1234 was kept twice, and the later value, 7 and 16, must have replaced 120 and
  // 8.
  Win32BookmarkStore again(path);
  Check(again.Find(0x1234) == StoredBookmark{7, 16} && again.Find(0xABCD) == StoredBookmark{3, 0},
        "kept between runs");
  Check(ReadAll(*path) == "selfdoc bookmarks 1\nabcd 3 0\n" || ReadAll(*path).starts_with("selfdoc bookmarks 1\n"),
        "the same file as other hosts keep");

  // Another document writing its bookmarks at the same moment holds its
  // temporary file unshared; this one's write goes through its own.
  const HANDLE other = CreateFileW(Utf16Of(*path + ".new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  store.Keep(0x5678, StoredBookmark{42, 0});
  CloseHandle(other);
  // The file made here to stand in the way is deleted before the listing below; otherwise it would
  // be counted as a temporary file left behind by the store.
  DeleteFileW(Utf16Of(*path + ".new").c_str());
  Check(Win32BookmarkStore(path).Find(0x5678) == StoredBookmark{42, 0}, "kept while another write is under way");
  std::vector<std::string> beside;
  WIN32_FIND_DATAW found{};
  // The pattern matches "bookmarks" and any name that goes on after it, whatever ending a
  // temporary file was given. FindFirstFileW already fills found with the first match, so the loop
  // records a name before it asks for the next.
  const HANDLE listing = FindFirstFileW(Utf16Of(*path + "*").c_str(), &found);
  for (BOOL more = listing != INVALID_HANDLE_VALUE; more; more = FindNextFileW(listing, &found)) {
    beside.push_back(Utf8Of(found.cFileName));
  }
  if (listing != INVALID_HANDLE_VALUE) FindClose(listing);
  Check(beside == std::vector<std::string>{"bookmarks"}, "no temporary file is left beside the bookmarks");

  // A local application folder whose folders do not exist yet.
  const std::optional<std::string> deep = WindowsBookmarkFilePath(std::nullopt, dir + "\\new\\deeper");
  // Each store here is a temporary object gone at the end of its statement, so the value found on
  // the next line must have travelled through the file.
  Win32BookmarkStore(deep).Keep(0x9999, StoredBookmark{5, 1});
  Check(Win32BookmarkStore(deep).Find(0x9999) == StoredBookmark{5, 1}, "every missing folder on the way is made");
}

// The checks start this same program again as their helper. An empty string stands for a path that
// can't be had.
std::string Self() { return OwnExecutablePath().value_or(""); }

void CheckPrograms(const std::string& dir) {
  const std::string out = dir + "\\args.txt";
  // The helper writes the words after FILE, so four count: one with a blank, one with quotes, one
  // ending in a backslash, which could swallow a closing quote, and an empty one. It ends each
  // with a bar, so the empty word shows as the last bar alone in the expected text.
  const std::vector<std::string> words = {Self(), "--write-args", out, "two words", "say \"hi\"", "C:\\dir\\", ""};
  DWORD code = 1;
  Check(RunAndWait(Self(), CommandLine(words), nullptr, nullptr, &code) == ERROR_SUCCESS && code == 0,
        "a program runs and ends");
  Check(ReadAll(out) == "two words|say \"hi\"|C:\\dir\\||", "its words arrive as they were: " + ReadAll(out));
  Check(RunCodeOfWin32Error(RunAndWait(dir + "\\absent.exe", "absent.exe")) == run_code::kNotFound,
        "a missing program is not found");
  // The command interpreter named in a marker reads what the author wrote:
  // the quotes and the redirection are cmd's own.
  const std::string interpreter = Win32Environment().Variable("ComSpec").value_or("C:\\windows\\system32\\cmd.exe");
  const std::string echoed = dir + "\\echoed.txt";
  Check(IsCommandInterpreter(interpreter), "ComSpec names the command interpreter: " + interpreter);
  // Joined by blanks, the pieces read: echo "a b"> and then the path. cmd sees the closing quote
  // and takes the > after it as a redirection; had the pieces been quoted one by one as for an
  // ordinary program, the > would have been plain text and no file would appear.
  Check(RunAndWait(interpreter, InterpreterCommandLine(interpreter, {"/d", "/c", "echo", "\"a", "b\">", echoed})) ==
            ERROR_SUCCESS,
        "the command interpreter runs");
  Check(ReadAll(echoed) == "\"a b\"\r\n", "it read the command as written: " + ReadAll(echoed));
  WriteFileBytes(dir + "\\notaprogram.exe", "text");
  Check(RunCodeOfWin32Error(RunAndWait(dir + "\\notaprogram.exe", "notaprogram.exe")) == run_code::kBadFormat,
        "a file that is no program has a bad format");
  code = 0;
  // 3221225786 is 0xC000013A, which is too large for a positive int. The helper parses it as
  // unsigned and casts it, and the same 32 bits must come back here with no sign or truncation.
  Check(RunAndWait(Self(), CommandLine({Self(), "--exit-with", "3221225786"}), nullptr, nullptr, &code) ==
                ERROR_SUCCESS &&
            code == 0xC000013A,
        "a program's status code comes back whole");
  const ProgramEnding interrupted = EndingOfExitCode(code);
  Check(interrupted.exitStatusText == "0xC000013A", "a status code is written in hex: " + interrupted.exitStatusText);
  // System messages for status codes can begin with a title in braces on a line of its own, so the
  // name has to be cut down before it fits in one line.
  Check(interrupted.exitStatusName.find_first_of("\r\n{}") == std::string::npos,
        "its name, where the system has one, is one short line: " + interrupted.exitStatusName);
  Check(EndingOfExitCode(3).exitStatusText.empty() && EndingOfExitCode(3).exitStatusName.empty(),
        "an ordinary exit code stays a decimal number");
  std::printf("note: the system names 0xC000013A \"%s\"\n", interrupted.exitStatusName.c_str());
  const std::string selfDir = Self().substr(0, Self().find_last_of('\\'));
  std::string name = Self().substr(selfDir.size() + 1);
  name.resize(name.size() - 4);  // without .exe
  Win32FileSystem files;
  // The first entry does not hold the program, and neither directory is expected to hold a .COM of
  // that name, so the search has to move on both to the next directory and to the next extension.
  const auto found = FindOnPath(files, name, SearchRule::kProgram, "C:\\nowhere;" + selfDir, std::string(".COM;.EXE"));
  Check(found && Utf8Of(Utf16Of(*found)) == selfDir + "\\" + name + ".EXE", "found along PATH with PATHEXT");
}

// The command as cmd reads it: a quoted program path with blanks and
// parentheses and a quoted argument, as the reader wrote them; the command
// has no console to read keys from.
void CheckPrinterCommandLine(const std::string& dir, const std::string& interpreter, const std::string& pathVariable) {
  // With /s, cmd takes off just the first and the last quote of what follows /c and leaves the
  // rest alone. The doubled quotes at both ends therefore shrink to the reader's own: "C:\a
  // b\x.exe" "p 2".
  Check(PrinterCommandLine("C:\\cmd.exe", "\"C:\\a b\\x.exe\" \"p 2\"") ==
            "C:\\cmd.exe /d /s /c \"\"C:\\a b\\x.exe\" \"p 2\"\"",
        "the command in outer quotes after /s");
  const std::string folder = dir + "\\dir (x86)";
  CreateDirectoryW(Utf16Of(folder).c_str(), nullptr);
  const std::string copy = folder + "\\copy in.exe";
  // A copy of this program under an awkward path, so that it can serve as the helper there. FALSE
  // lets it replace a copy that is already in place.
  CopyFileW(Utf16Of(Self()).c_str(), Utf16Of(copy).c_str(), FALSE);
  const std::string job = dir + "\\pipe 2.txt";
  Win32Printer quoted("|\"" + copy + "\" --copy-input \"" + job + "\"", pathVariable, "", interpreter);
  quoted.Open();
  // The helper writes its file only after its input has ended, so the job can be read back once
  // EndRun has closed the pipe and the command is done; the read must not move before this line.
  Check(quoted.Ready() && quoted.StartRun() == kOk && quoted.Write("quoted job") == kOk && quoted.EndRun() == kOk,
        "a command with a quoted program path runs: " + quoted.RunEndStatus());
  Check(ReadAll(job) == "quoted job", "its quoted argument arrived whole: " + ReadAll(job));

  // Where this program has a console: keys left waiting in it, which a
  // command on the same console would see (and could read).
  const HANDLE own = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  if (own == INVALID_HANDLE_VALUE) return;
  // Emptied first, so that the events waiting are the three written below. A command on the same
  // console would report at least "events 3".
  FlushConsoleInputBuffer(own);
  INPUT_RECORD keys[3] = {};
  for (INPUT_RECORD& key : keys) {
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.bKeyDown = TRUE;
    key.Event.KeyEvent.wRepeatCount = 1;
    key.Event.KeyEvent.uChar.UnicodeChar = L'q';
  }
  DWORD written = 0;
  // Unless all three events went in, a count of zero would prove nothing, so the check below is
  // then left out.
  const bool left = WriteConsoleInputW(own, keys, 3, &written) && written == 3;
  const std::string seen = dir + "\\console.txt";
  Win32Printer asking("|" + QuotedWord(Self()) + " --console-input " + QuotedWord(seen), pathVariable, "", interpreter);
  Check(asking.StartRun() == kOk && asking.EndRun() == kOk, "a command run to look at its console");
  if (left) {
    // Two answers are right: "none" where the command has no console at all, and "events 0" where
    // it has one of its own with nothing waiting.
    Check(ReadAll(seen) == "none" || ReadAll(seen) == "events 0",
          "the command does not share the viewer's console: " + ReadAll(seen));
  }
  // Takes the made-up keys out again; left there, they would be typed into whatever reads this
  // console next.
  FlushConsoleInputBuffer(own);
  CloseHandle(own);
}

// A printer file made on opening and never printed to goes again.
void CheckPrinterFileDrop(const std::string& dir) {
  const std::string made = dir + "\\made.prn";
  {
    Win32Printer unused(made, "", "", "");
    unused.Open();
    Check(Exists(made) && unused.Configured(), "the named printer file is made when opened");
    unused.DropIfUnused();
    Check(!Exists(made), "asked, nothing printed: the file goes again");
    unused.Open();
    Check(unused.StartRun() == kOk && unused.Write("page") == kOk && unused.EndRun() == kOk, "printed after all");
    // The same object dropped its file above, so this call shows that a finished run changes the
    // answer: the file now holds a page and must stay. The end of the block then destroys the
    // printer before the file is read.
    unused.DropIfUnused();
  }
  Check(ReadAll(made) == "page", "printed to: kept");
  const std::string old = dir + "\\old.prn";
  // Left empty on purpose: the size can't tell it from a file the printer has just made, so the
  // printer has to remember whether it was the one that created it.
  WriteFileBytes(old, "");
  Win32Printer existing(old, "", "", "");
  existing.Open();
  existing.DropIfUnused();
  Check(Exists(old), "a file that was there stays");
  Check(!Win32Printer(std::nullopt, "", "", "").Configured(), "the default device is nobody's choice");
}

void CheckPrinter(const std::string& dir) {
  const std::string target = dir + "\\printer.txt";
  WriteFileBytes(target, "before\r\n");
  {
    Win32Printer printer(target, "", "", "");
    printer.Open();
    Check(printer.Ready(), "a printer file is ready");
    // Escape and form feed are control bytes, and they must reach the file with no text
    // translation. The run is also added after "before", which shows that opening a printer file
    // does not cut off what it holds.
    Check(printer.StartRun() == kOk && printer.Write("\x1B@page\x0C") == kOk && printer.EndRun() == kOk, "a run");
  }
  Check(ReadAll(target) == "before\r\n\x1B@page\x0C", "the bytes go out unchanged after the file's text");
  {
    Win32Printer printer(dir + "\\no-such-dir\\p.txt", "", "", "");
    printer.Open();
    Check(!printer.Ready(), "a printer that cannot be opened is not ready");
  }
  const std::string job = dir + "\\job.txt";
  const std::string interpreter = Win32Environment().Variable("ComSpec").value_or("C:\\windows\\system32\\cmd.exe");
  const std::string pathVariable = Win32Environment().Variable("PATH").value_or("");
  Win32Printer spooler("|" + QuotedWord(Self()) + " --copy-input " + QuotedWord(job), pathVariable, "", interpreter);
  spooler.Open();
  Check(spooler.Ready(), "a command printer is ready when its program is found");
  // Two writes within one run must reach the command as one input, "one job" with CR LF, not as
  // two starts of it.
  Check(spooler.StartRun() == kOk && spooler.Write("one ") == kOk && spooler.Write("job\r\n") == kOk &&
            spooler.EndRun() == kOk,
        "a run through a command");
  Check(ReadAll(job) == "one job\r\n", "the command read the whole job: " + ReadAll(job));
  // Neither the program nor the interpreter exists, so nothing is left that could run the command.
  Win32Printer missing("|no-such-spooler-program", pathVariable, "", "C:\\no\\cmd.exe");
  Check(!missing.Ready(), "a command whose program is nowhere is not ready");
  CheckPrinterCommandLine(dir, interpreter, pathVariable);
  CheckPrinterFileDrop(dir);
}

void CheckEnvironment() {
  Win32Environment environment;
  SetEnvironmentVariableW(L"SELFDOC_CHECK", L"valu\u00E9");
  Check(environment.Variable("selfdoc_check") == std::string("valu\xC3\xA9"), "variables in any case, in UTF-8");
  Check(!environment.Variable("SELFDOC_NOT_SET"), "an unset variable");
  const std::optional<std::string> temporary = environment.TemporaryDirectory();
  Check(temporary && !temporary->empty() && temporary->back() != '\\', "the temporary directory, without its last \\");
  // The temporary directory was read before TMPDIR was set to a wrong place; the list must still
  // equal the earlier value, which shows that the variable has no say. Passing nullptr below
  // removes it again.
  SetEnvironmentVariableW(L"TMPDIR", L"C:\\not-the-place");
  Check(temporary && environment.TemporaryPlaces() == std::vector<std::string>{*temporary},
        "the swap file's place is the system's temporary directory alone");
  SetEnvironmentVariableW(L"TMPDIR", nullptr);
  Check(environment.TextLineEnd() == "\r\n", "text files end their lines in CR LF");
  Check(environment.ProgramDirectory() == Self().substr(0, Self().find_last_of('\\')), "the program's directory");
  const std::vector<std::string> parameters = environment.Parameters();
  // The scratch directory's path has to contain "wine-scratch", or this fails. One or two
  // parameters are what main lets through to the checks.
  Check(!parameters.empty() && parameters.size() <= 2 && parameters[0].find("wine-scratch") != std::string::npos,
        "the parameters after the program's name");
}

void CheckMemory() {
  Win32ExpandedMemory memory(4);
  Check(memory.DriverPresent(), "expanded memory is there");
  Check(!memory.AllocatePages(5), "more pages than it holds are refused");
  // Three of the four pages, which leaves one. The later request for two can succeed only if
  // FreePages really gave these three back.
  const std::optional<std::uint16_t> handle = memory.AllocatePages(3);
  std::uint8_t* frame = memory.PageFrame();
  Check(handle && frame != nullptr, "pages and a frame");
  if (handle && frame) {
    for (std::size_t page = 0; page < 3; ++page) {
      memory.MapPage(*handle, page);
      std::memset(frame, static_cast<int>('A' + page), ExpandedMemory::kPageSize);
    }
    bool kept = true;
    // Read in another order than written, so that a page can't pass just because it was still in
    // the frame. The order ends on page 2, and the save below depends on that: it records the map
    // that shows 'C'.
    for (std::size_t page : {1u, 0u, 2u}) {
      // kept stands last so that the page is still mapped after an earlier mismatch; put first, it
      // would skip the remaining mappings and leave the wrong page for SavePageMap.
      kept = memory.MapPage(*handle, page) && frame[0] == 'A' + page && frame[ExpandedMemory::kPageSize - 1] == 'A' + page && kept;
    }
    Check(kept, "each page keeps what was written through the frame");
    memory.SavePageMap(*handle);
    memory.MapPage(*handle, 0);
    Check(memory.RestorePageMap(*handle) && frame[0] == 'C', "the saved map comes back");
    Check(!memory.MapPage(*handle, 3), "a page past the allocation");
    memory.FreePages(*handle);
    const std::optional<std::uint16_t> again = memory.AllocatePages(2);
    Check(again.has_value(), "freed pages can be had again");
    if (again) {
      memory.SavePageMap(*again);  // no page shown
      memory.MapPage(*again, 0);
      frame[0] = 'Z';
      memory.RestorePageMap(*again);
      // If the restore had left page 0 in the frame, this would turn its 'Z' into 'Q'. Page 1 is
      // then mapped in between, so that page 0 has to be brought back before it is compared.
      frame[0] = 'Q';  // reaches no page
      memory.MapPage(*again, 1);
      Check(memory.MapPage(*again, 0) && frame[0] == 'Z', "a map saved with no page shown comes back as no page");
    }
  }
  Win32MemoryArena arena;
  std::uint8_t* start = arena.Start();
  std::uint8_t* bytes = arena.Allocate(100);
  Check(bytes == start && bytes != nullptr, "the arena hands out from its start");
  bytes[0] = 42;
  // Pointers into the arena, such as bytes, are valid again only because the address is the same.
  // The content is not expected to survive: the next line writes a new value instead of looking
  // for the 42.
  Check(arena.GiveBack() && arena.TakeBack() && arena.Start() == start, "given back and taken back at one address");
  bytes[0] = 7;
  Check(bytes[0] == 7, "and usable again");
  Check(Win32Clock().Now().year >= 2020, "today's date");
}

// What Windows reads of a bound document's resources: the manifest with long
// paths and UTF-8 as its narrow code page, and the version information.
void CheckResources(const std::wstring& document) {
  // Loaded as data, the document runs no code and its imports are not resolved, so its resources
  // can be read without starting it.
  const HMODULE image =
      LoadLibraryExW(document.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  Check(image != nullptr, "the document's resources are read");
  if (image == nullptr) return;
  const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  const HGLOBAL loaded = found != nullptr ? LoadResource(image, found) : nullptr;
  // The resource has no terminating null of its own, so its length must come from SizeofResource.
  const std::string manifest = loaded != nullptr ? std::string(static_cast<const char*>(LockResource(loaded)),
                                                               SizeofResource(image, found))
                                                 : std::string();
  Check(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<") !=
            std::string::npos,
        "the manifest asks for long paths");
  Check(manifest.find(">UTF-8</activeCodePage>") != std::string::npos, "and for UTF-8 as the narrow code page");
  const HRSRC version = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // RT_VERSION
  const HGLOBAL versionData = version != nullptr ? LoadResource(image, version) : nullptr;
  const auto* block = versionData != nullptr ? static_cast<const std::uint8_t*>(LockResource(versionData)) : nullptr;
  // The block's header: three words and its key in UTF-16, then the fixed
  // part on a four-byte boundary.
  Check(block != nullptr && std::wmemcmp(reinterpret_cast<const wchar_t*>(block + 6), L"VS_VERSION_INFO", 16) == 0,
        "the version information is there");
  if (block != nullptr) {
    VS_FIXEDFILEINFO info{};
    // The header's three words take 6 bytes and the key with its null 16 UTF-16 units, or 32
    // bytes; that makes 38, and the next four-byte boundary is 40. Copying the structure out
    // avoids relying on how the block is aligned.
    std::memcpy(&info, block + 40, sizeof info);
    char written[32];
    // The three numbers sit in the high and low word of MS and the high word of LS: 1.2.3 would be
    // 0x00010002 and 0x00030000.
    std::snprintf(written, sizeof written, "%lu.%lu.%lu", info.dwFileVersionMS >> 16, info.dwFileVersionMS & 0xFFFF,
                  info.dwFileVersionLS >> 16);
    Check(info.dwSignature == 0xFEEF04BD && std::string(written) == SELFDOC_VERSION,
          std::string("with the program's version: ") + written);
  }
  // Comes last because block points into the loaded image and is no longer valid after this.
  FreeLibrary(image);
}

// The viewer's hold on a console of the default size, 120 x 9001 with a
// window of 30 rows: the shell's text comes back after the viewer drew over
// it. What saving and restoring cost is printed beside the cost of moving the
// whole buffer once each way, as a measure, not a check.
void CheckConsoleBuffer() {
  const HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer == INVALID_HANDLE_VALUE) {
    std::printf("note: no console here; the console buffer is not measured\n");
    return;
  }
  SetConsoleScreenBufferSize(buffer, COORD{120, 9001});
  // Both ends are included: 0 to 119 is 120 columns and 0 to 29 is 30 rows. The buffer is sized
  // first, since a window may not reach beyond its buffer.
  const SMALL_RECT window{0, 0, 119, 29};
  SetConsoleWindowInfo(buffer, TRUE, &window);
  Win32ConsoleApi api(GetStdHandle(STD_INPUT_HANDLE), buffer);
  ConsoleBufferInfo info;
  Check(api.BufferInfo(info) && info.width == 120 && info.height == 9001, "a console buffer of 120 x 9001");
  // Seventeen marked cells, columns 0 to 16, stand for the shell's text; the same rectangle is
  // compared at the end.
  api.WriteCells(ConsoleRect{0, 0, 16, 0}, std::vector<ConsoleCell>(17, ConsoleCell{u'>', 0x0A}));
  // Turns counter ticks into milliseconds: at 10,000,000 ticks a second, a difference of 25,000
  // gives 2.5.
  const auto since = [](LARGE_INTEGER start) {
    LARGE_INTEGER now{}, rate{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&rate);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(rate.QuadPart);
  };
  LARGE_INTEGER start{};
  QueryPerformanceCounter(&start);
  std::vector<ConsoleCell> whole;
  api.ReadCells(ConsoleRect{0, 0, 119, 9000}, whole);
  api.WriteCells(ConsoleRect{0, 0, 119, 9000}, whole);
  const double wholeBuffer = since(start);
  QueryPerformanceCounter(&start);
  {
    std::uint32_t mode = 0;
    if (!api.InputMode(mode)) {
      std::printf("note: no console input here; the session is not measured\n");
      CloseHandle(buffer);
      return;
    }
    // The session and the display live inside this block, so their destructors run before the time
    // is taken and before the shell's text is compared. Being declared later, the display goes
    // first, while the session it refers to still exists.
    ConsoleSession session(api, {});
    ConsoleDisplay display(session, true);
    ScreenGrid grid(30);
    for (int x = 1; x <= 80; ++x) grid.SetCellAt(ScreenGrid::IndexOf(x, 1), ScreenCell{0xB1, 0x1F});
    display.Present(grid, CursorState{1, 1, 0, 0});
    std::vector<ConsoleCell> margin;
    api.ReadCells(ConsoleRect{80, 0, 119, 0}, margin);
    // Columns 80 to 119 make 40 cells. The row was drawn with attribute 0x1F; the margin keeps its
    // background, the high digit 1, and takes 7 as the foreground, hence 0x17.
    Check(margin == std::vector<ConsoleCell>(40, ConsoleCell{u' ', 0x17}),
          "the console past column 80 carries the row's background");
    session.Restore();  // as at a program run
    session.Resume();
    // Restore has put the shell's text back, so the display must draw again although the grid is
    // the same as before. The end of the block then has to restore a second time.
    display.Present(grid, CursorState{1, 1, 0, 0});
  }
  const double session = since(start);
  std::vector<ConsoleCell> after;
  api.ReadCells(ConsoleRect{0, 0, 16, 0}, after);
  Check(after == std::vector<ConsoleCell>(17, ConsoleCell{u'>', 0x0A}), "the shell's text is back after the viewer");
  std::printf("note: 120 x 9001 buffer: whole buffer read and written %.1f ms; the viewer's hold, a program run "
              "and its end %.1f ms\n",
              wholeBuffer, session);
  CloseHandle(buffer);
}

// The helper modes: the program the checks start.
int Helper(int count, wchar_t** words) {
  // main calls this with at least three words, so both can be read without a test. The second is
  // an output path, except for --exit-with, where it is the number.
  const std::string mode = Utf8Of(words[1]);
  const std::string out = Utf8Of(words[2]);
  if (mode == "--exit-with") return static_cast<int>(std::stoul(out));
  std::string text;
  if (mode == "--write-args") {
    for (int i = 3; i < count; ++i) text += Utf8Of(words[i]) + "|";
  } else if (mode == "--console-input") {
    const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    // How many input events wait in the console it can read: the starter's
    // console shows the events the starter left there.
    DWORD events = 0;
    text = console == INVALID_HANDLE_VALUE ? "none" : "events ";
    if (console != INVALID_HANDLE_VALUE) {
      GetNumberOfConsoleInputEvents(console, &events);
      text += std::to_string(events);
      CloseHandle(console);
    }
  } else {
    char buffer[4096];
    DWORD read = 0;
    // Ends when the writer closes its end of the pipe: ReadFile then fails, or gives zero bytes at
    // the end of a file. The output is written after that, so it holds the whole input or is not
    // there yet.
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
      text.append(buffer, read);
    }
  }
  WriteFileBytes(out, text);
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  // The words are taken in UTF-16 from the system, because main's own narrow arguments would pass
  // through a code page and could lose letters.
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  // The helper modes must be recognised before the count is judged. "--exit-with 5" also has three
  // words and would otherwise be taken for a scratch directory and a document, and the started
  // helper would run all the checks again.
  if (count >= 3 && (std::wcscmp(words[1], L"--write-args") == 0 || std::wcscmp(words[1], L"--copy-input") == 0 ||
                     std::wcscmp(words[1], L"--console-input") == 0 || std::wcscmp(words[1], L"--exit-with") == 0)) {
    return Helper(count, words);
  }
  if (count != 2 && count != 3) {
    std::printf("usage: win32_backend_check SCRATCH_DIR [BOUND_DOCUMENT]\n");
    return 2;
  }
  const std::string dir = Utf8Of(words[1]);
  // The result is ignored because the directory may already be there. It should hold nothing from
  // an earlier run, though: old bookmarks or an old made.prn would upset the checks that expect
  // none.
  CreateDirectoryW(words[1], nullptr);
  CheckFiles(dir);
  CheckMappedFile(dir);
  CheckSwapFile(dir);
  CheckBookmarks(dir);
  CheckPrograms(dir);
  CheckPrinter(dir);
  CheckEnvironment();
  CheckMemory();
  CheckConsoleBuffer();
  if (count == 3) CheckResources(words[2]);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
