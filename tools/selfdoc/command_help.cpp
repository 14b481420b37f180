/*
 * Holds the tool's help and version texts and puts them together as strings for the caller to
 * print. One table carries each command's name, usage and description: HelpText walks it for the
 * usage lines of the general help, and CommandHelp looks up one entry for the help of a single
 * command. A description that does not end in a newline is an unfinished sentence, which
 * CommandHelp completes with the place of the manuscript format's description, looked up on disk
 * at that moment.
 */
#include "selfdoc/command_help.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "selfdoc/viewer_targets.h"

namespace selfdoc::authoring {

namespace {

// One command's texts, as views of string literals, which live as long as the program. The usage
// has neither the leading "Usage: " nor a closing newline, since both help functions add these;
// its continuation lines start with seven blanks to stand under the first. The description's last
// character matters: a newline means the text is complete, anything else makes CommandHelp append
// a path and a full stop.
struct CommandText {
  std::string_view name;
  std::string_view usage;
  std::string_view description;
};

// The order here is the order of the usage lines in the general help. The size is written out: an
// eighth entry does not compile until it is raised, while a size too large would leave entries
// with empty texts that HelpText prints as blank usage lines. Only build's description ends
// without a newline, so only its help names the format's description. Option names, defaults and
// byte counts in these texts are plain prose, to be changed by hand along with the code they
// describe.
constexpr std::array<CommandText, 7> kCommands = {{
    {"build", "selfdoc build MANUSCRIPT -o OUTPUT [-t TARGET | --viewer PATH] [-v]\n"
              "       [--markdown | --manuscript] [--format 1|2]\n"
              "       selfdoc build --list-targets",
     "Compile MANUSCRIPT (UTF-8 text in the format named below; a file\n"
     "ending in .md, .markdown, .mdown, .mkd or .mkdn is read as Markdown; -\n"
     "reads standard input) and bind it to a copy of the viewer, giving the\n"
     "program OUTPUT. A manuscript that\n"
     "cannot be stored is refused with FILE:LINE:COLUMN and the reason of every\n"
     "fault at once, and nothing is written; what is stored but probably not\n"
     "meant is warned of the same way. @include FILE takes in another file.\n"
     "OUTPUT is replaced atomically (through a symbolic link, the file it names)\n"
     "and keeps its permission bits; it may not be the manuscript, the viewer,\n"
     "selfdoc itself, a directory or any other file that is not a regular one.\n"
     "\n"
     "  -o, --output OUTPUT  the program to write; - for standard output (not a\n"
     "                   terminal)\n"
     "  -t, --target TARGET  the system the document is for: linux-x86_64 (the\n"
     "                   default), linux-arm64 or windows-x64 (OUTPUT then ends\n"
     "                   in .exe); it takes the viewer installed for it. The\n"
     "                   document needs nothing of the reader's system but its\n"
     "                   kernel (or Windows).\n"
     "  --viewer PATH    the viewer to copy, instead of the target's\n"
     "  --list-targets   name each target whose viewer is installed, with its path\n"
     "  -v, --verbose    say how many lines and sections, the packed size and\n"
     "                   the saving, and how full each text volume is (of a\n"
     "                   version-2 document: why version 2)\n"
     "  --markdown       read MANUSCRIPT as Markdown, whatever its name\n"
     "  --manuscript     read MANUSCRIPT as a manuscript, whatever its name\n"
     "  --format 1|2     the payload version: 1, the classic one, refusing what\n"
     "                   it cannot hold; 2, the one without its limits. By\n"
     "                   default 1 whenever the manuscript fits it, else 2.\n"
     "  -h, --help       this help\n"
     "\n"
     "The manuscript format is described in "},
    {"view", "selfdoc view MANUSCRIPT [--watch] [--viewer PATH] [--markdown | --manuscript]\n"
             "       [--format 1|2]",
     "Compile MANUSCRIPT (- for standard input) and show it in the viewer at\n"
     "once, without writing a program that stays. The exit code is the\n"
     "viewer's (128 + N when signal N ended it). With - from a pipe, the keys\n"
     "are read from the terminal.\n"
     "\n"
     "  --watch        each time MANUSCRIPT or a file it includes is saved, build\n"
     "                 it again and show the new document at the line you were\n"
     "                 reading; a refused build keeps the last good one and shows\n"
     "                 its refusal on the status row.\n"
     "                 The bookmark (S) goes over to the new document: Ctrl-S\n"
     "                 takes you back to it.\n"
     "  --viewer PATH  the viewer to run (default: the one build takes by default)\n"
     "  --markdown     read MANUSCRIPT as Markdown, whatever its name\n"
     "  --manuscript   read MANUSCRIPT as a manuscript, whatever its name\n"
     "  --format 1|2   the payload version, as build takes it\n"
     "  -h, --help     this help\n"},
    {"convert", "selfdoc convert MANUSCRIPT [--markdown | --manuscript] [--format 1|2]",
     "Compile MANUSCRIPT (- for standard input) as build does and write the\n"
     "manuscript it made to standard output, in canonical form: for a Markdown\n"
     "file, the manuscript an author can go on from by hand. Refusals and\n"
     "warnings are build's.\n"
     "\n"
     "  --markdown     read MANUSCRIPT as Markdown, whatever its name\n"
     "  --manuscript   read MANUSCRIPT as a manuscript, whatever its name\n"
     "  --format 1|2   the payload version, as build takes it\n"
     "  -h, --help     this help\n"},
    {"dump", "selfdoc dump FILE",
     "Write the manuscript of the document bound to FILE (- for standard input)\n"
     "to standard output, in\n"
     "canonical form: `selfdoc build` of it gives the same document. What the\n"
     "manuscript cannot keep (a line longer than the viewer shows) is said on\n"
     "standard error with its line.\n"
     "\n"
     "  -h, --help     this help\n"},
    {"check", "selfdoc check FILE [--markdown | --manuscript] [--format 1|2]",
     "Check the document bound to FILE: the viewer's load checks, what the\n"
     "viewer would show wrongly (exit code 1), and warnings of what is stored\n"
     "but probably not meant (an emphasis left open, a picture line or text\n"
     "wider than the screen, an empty document), each with its line.\n"
     "\n"
     "A manuscript is checked instead, writing nothing, when FILE has a\n"
     "Markdown name, when --markdown or --manuscript is given, or when no\n"
     "document is bound to FILE (- for standard input) and it is no program:\n"
     "every refusal and warning of build, with exit code 1 where build would\n"
     "refuse it. A version-2 document's summary says so, and of a\n"
     "manuscript why.\n"
     "\n"
     "  --markdown     read FILE as a Markdown manuscript\n"
     "  --manuscript   read FILE as a manuscript\n"
     "  --format 1|2   the payload version, as build takes it\n"
     "  -h, --help     this help\n"},
    {"new", "selfdoc new NAME [--markdown]",
     "Write a new manuscript NAME that builds as it stands: each thing a\n"
     "document can hold once (settings, sections, emphasis, a picture, a\n"
     "program marker), with comments that say how, for you to go on from.\n"
     "With --markdown, or when NAME ends in .md, a Markdown file with front\n"
     "matter (NAME.md, unless it ends in a Markdown ending). A file that is\n"
     "there already is never written over; - writes it to standard output.\n"
     "\n"
     "  --markdown     write Markdown\n"
     "  -h, --help     this help\n"},
    {"bind", "selfdoc bind --image F --dictionary F --volume1 F --volume2 F -o OUTPUT [--viewer PATH]",
     "Bind document blocks made elsewhere to a copy of the viewer: the\n"
     "DocumentImage (36960 bytes), the PackDictionary (896 bytes) and the used\n"
     "bytes of the two text volumes (at most 64512 each). They pass the viewer's\n"
     "load checks before anything is written.\n"
     "\n"
     "  -o, --output OUTPUT  the program to write; - for standard output\n"
     "  --viewer PATH        the viewer to copy, instead of the default target's\n"
     "  -h, --help           this help\n"},
}};

}  // namespace

// Builds the general help: the usage of each command from the table, then a fixed text. The usage
// lines follow the table by themselves, but the one-line summaries below them are written out
// separately, so a new command needs a line there as well as its table entry.
std::string HelpText() {
  std::string text = "Usage: ";
  for (const CommandText& command : kCommands) {
    // The first entry, known by its address, stands right after "Usage: "; the others get seven
    // blanks, the width of that word with its colon and space, so that the commands line up.
    if (&command != kCommands.data()) text += "       ";
    text += std::string(command.usage) + "\n";
  }
  // Starts with seven blanks too, as these two lines carry on the usage list begun in the loop.
  text +=
      "       selfdoc COMMAND --help | selfdoc help COMMAND\n"
      "       selfdoc --help | --version | -V\n"
      "\n"
      "selfdoc makes self-displaying documents: one program that carries a\n"
      "manuscript and shows it in a full-screen text viewer.\n"
      "\n"
      "  build   compile MANUSCRIPT and bind it to a copy of the viewer\n"
      "  view    compile MANUSCRIPT and show it at once\n"
      "  convert write the manuscript that MANUSCRIPT (Markdown) compiles to\n"
      "  dump    write the manuscript bound to FILE to standard output\n"
      "  check   check the document bound to FILE, or a manuscript\n"
      "  new     write a new manuscript to start from\n"
      "  bind    bind document blocks made elsewhere to a copy of the viewer\n"
      "\n"
      "MANUSCRIPT is a file, or - for standard input; it is read as Markdown\n"
      "when its name ends in .md, .markdown, .mdown, .mkd or .mkdn, else as a\n"
      "manuscript, unless --markdown or --manuscript says which.\n"
      "\n"
      "Options take their value as --name VALUE or --name=VALUE (a short one as\n"
      "-o VALUE or -oVALUE), a long name may be cut to a beginning that is its\n"
      "alone, and -- ends the options.\n"
      "\n"
      "Exit codes: 0 done, 1 refused or failed, 2 wrong command line; view\n"
      "gives the viewer's own. The manual page is selfdoc(1).\n";
  return text;
}

namespace {

// Where the manuscript format lies: installed, under the prefix the tool is
// installed in (its bin/'s parent); else in the source, as in a build tree.
std::string ManuscriptFormatPlace() {
  // Shared by both results below, so the installed path and the source path name the same file.
  constexpr std::string_view kFormatFile = "manuscript-format.md";
  // An empty directory means the tool's own place is unknown; the search is then skipped and the
  // source path is given.
  if (const std::string tool = ToolDirectory(); !tool.empty()) {
    // parent_path drops the last component, so "/opt/tool/bin" with a document directory of
    // "share/doc" gives "/opt/tool/share/doc/manuscript-format.md". This relies on the directory
    // having no slash at its end: from "/opt/tool/bin/" only the slash would go, and bin would
    // stay in the path. An absolute document directory replaces the prefix altogether, as the
    // path's / operator does.
    const std::filesystem::path installed =
        std::filesystem::path(tool).parent_path() / SELFDOC_INSTALL_DOCDIR / kFormatFile;
    // With an error code the check does not throw: a file that is missing or cannot be looked at
    // just leads to the source path, and help is still printed.
    std::error_code error;
    // Normalising works on the text alone, so "." and ".." steps go from the path shown without
    // another look at the disk.
    if (std::filesystem::is_regular_file(installed, error)) return installed.lexically_normal().string();
  }
  // Worded to end a sentence: with the full stop from CommandHelp the reader sees
  // "docs/manuscript-format.md of the source."
  return "docs/" + std::string(kFormatFile) + " of the source";
}

}  // namespace

// Gives the full help of one command, found by its exact name: neither a shortened name nor
// another case matches. An unknown name gives an empty string, which cannot be mistaken for a
// command's help, as that begins with "Usage: ".
std::string CommandHelp(std::string_view name) {
  for (const CommandText& command : kCommands) {
    if (command.name != name) continue;
    std::string help = "Usage: " + std::string(command.usage) + "\n\n" + std::string(command.description);
    // Completes a description left open, as build's is: its closing words "is described in " are
    // followed by the path, a full stop and the newline. The disk is looked at only in this case.
    if (help.back() != '\n') help += ManuscriptFormatPlace() + ".\n";
    return help;
  }
  return {};
}

// The first piece is made a std::string so that + joins text; two string literals cannot be added.
std::string VersionText() { return std::string("selfdoc ") + SELFDOC_VERSION + "\n"; }

}  // namespace selfdoc::authoring
