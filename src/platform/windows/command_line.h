#pragma once
// Command lines for programs started on Windows, in plain strings: quoted so
// that the C runtime of the program started splits them back into the same
// words, and the guard for what a batch file's interpreter would act on.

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

}  // namespace selfdoc
