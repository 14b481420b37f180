#pragma once
// Command lines for programs started on Windows, in plain strings: quoted so
// that the C runtime of the program started splits them back into the same
// words, and the guard for what a batch file's interpreter would act on.
// The command interpreter named as the program reads its own command line:
// its arguments go to it as the author wrote them.

#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

// A batch file, which only the command interpreter runs.
bool IsBatchFile(std::string_view path);

// One word as CommandLineToArgvW and the C runtime read it back.
std::string QuotedWord(std::string_view word);
std::string CommandLine(const std::vector<std::string>& words);

// Characters the command interpreter acts on inside a batch file's
// arguments; an argument with one of them is never handed to it.
bool SafeForBatch(std::string_view argument);
// A batch file's own path goes to the interpreter in quotes, where it still
// expands a "%": a path with one is never handed to it.
bool SafeBatchPath(std::string_view path);

// The command interpreter (cmd.exe) named as the program: a shell by the
// author's choice.
bool IsCommandInterpreter(std::string_view path);
// Its command line: the program's path quoted, then the arguments as written,
// one blank between them, with no quoting of the C runtime's (which cmd does
// not undo).
std::string InterpreterCommandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace selfdoc
