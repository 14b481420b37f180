// The program's own reading of compiled terminfo entries: every capability it
// uses read as infocmp reads it, and every parameterised one filled in as the
// terminfo library's tiparm fills it, for each entry installed here; the
// 32-bit number format; the folders searched in ncurses' order; damaged and
// misnamed entries refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/capability_padding.h"
#include "platform/host/terminfo.h"
#include "platform/host/terminfo_entry.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using terminfo::EntryFolders;
using terminfo::FindEntry;
using terminfo::ParseEntry;

// Runs the command through the shell and gathers its standard output. The exit status is dropped
// and a failed popen gives an empty string, so a caller has to judge success by the text it gets.
std::string OutputOf(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

// The shell's own "command -v" does the lookup, and its zero exit status means found. Tests use
// this to skip where a tool is not installed.
bool Have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

// Two hex digits make one byte: "1b5b48" becomes ESC [ H. Hex keeps control bytes and spaces out
// of the reference's word-separated lines. An empty string gives no bytes.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  // The bound is written as i + 1 < size() because size() - 1 would wrap round on an empty string.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Maps a capability name in the reference's output to the program's own enumerator. The kind has
// to match as well as the name; nullopt means that no such pair is in the table.
std::optional<Capability> Named(const std::string& name, CapabilityKind kind) {
  for (const CapabilityInfo& info : Capabilities()) {
    if (info.name == name && info.kind == kind) return info.capability;
  }
  return std::nullopt;
}

// What ncurses reads of one entry.
struct Reference {
  // Set when ncurses' setupterm rejects the entry; the test then expects ParseEntry to give
  // nothing and compares no capabilities.
  bool refused = false;
  TerminalDescription description;
  // One parameterised string worked out by the reference: the capability, the two arguments, and
  // the bytes that Expand has to produce for them.
  struct Filled {
    Capability capability;
    int a, b;
    std::string bytes;
  };
  std::vector<Filled> filled;
};

// Parses the reference script's output, one record a line. "E name" or "R name" opens an entry,
// accepted or refused; the F, N, S and P lines after it (flag, number, string, filled-in string)
// belong to that entry until the next one opens. Lines of another kind within an entry are passed
// over.
std::map<std::string, Reference> ReadReference(const std::string& output) {
  std::map<std::string, Reference> entries;
  Reference* current = nullptr;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    if (kind == "E" || kind == "R") {
      // The pointer stays good while later entries are added, because inserting into a std::map
      // does not move its elements.
      current = &entries[name];
      current->refused = kind == "R";
      current->description.type = name;
    } else if (current == nullptr) {
      // A capability line with no entry open is reported and skipped, since current is still null
      // here.
      ADD_FAILURE() << "no entry before: " << line;
    } else if (kind == "F") {
      current->description.flags.insert(*Named(name, CapabilityKind::kFlag));
    } else if (kind == "N") {
      int value = 0;
      words >> value;
      current->description.numbers.emplace(*Named(name, CapabilityKind::kNumber), value);
    } else if (kind == "S") {
      // An empty string has no third word on its line: the extraction fails, hex stays empty and
      // the capability is stored as "".
      std::string hex;
      words >> hex;
      // Padding marks are taken out on the reference's side, so the comparison expects ParseEntry
      // to hand out strings without them.
      current->description.strings.emplace(*Named(name, CapabilityKind::kString), WithoutPadding(FromHex(hex)));
    } else if (kind == "P") {
      Reference::Filled filled{*Named(name, CapabilityKind::kString), 0, 0, {}};
      std::string hex;
      words >> filled.a >> filled.b >> hex;
      filled.bytes = WithoutPadding(FromHex(hex));
      current->filled.push_back(filled);
    }
  }
  return entries;
}

// Makes control bytes readable in failure messages: ESC [ H is shown as \033[H. Both sides of a
// comparison go through it.
std::string Show(const std::string& bytes) {
  std::string shown;
  for (const char byte : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and print as a long octal
    // number; as unsigned char it takes at most three digits, so the escape fits the buffer.
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\%03o", c);
      shown += code;
    }
  }
  return shown;
}

TEST(InstalledEntries, ReadAsInfocmpReadsThemAndFilledInAsTiparmFillsThem) {
  if (!Have("python3") || !Have("infocmp")) GTEST_SKIP() << "python3 or infocmp is not installed";
  const std::string root = SELFDOC_SOURCE_ROOT;
  // The Python script asks the real ncurses tools and library, so the expected values do not come
  // from the code under test.
  const auto entries =
      ReadReference(OutputOf("python3 '" + root + "/tests/platform/terminfo_reference.py' '" + root + "' --installed"));
  // A script that fails prints nothing, and the loop below would then pass without comparing
  // anything.
  ASSERT_TRUE(entries.contains("xterm-256color")) << "the reference found no entries";
  std::size_t filled = 0;
  for (const auto& [type, reference] : entries) {
    const auto bytes = FindEntry(type, EntryFolders());
    ASSERT_TRUE(bytes) << type << ": no file found";
    const std::optional<TerminalDescription> read = ParseEntry(*bytes, type);
    if (reference.refused) {
      EXPECT_FALSE(read) << type << " is refused by setupterm";
      continue;
    }
    ASSERT_TRUE(read) << type;
    // Goes through the program's whole capability table, not just what the reference listed, so a
    // value ParseEntry makes up for a capability the entry lacks is caught too.
    for (const CapabilityInfo& info : Capabilities()) {
      const Capability c = info.capability;
      EXPECT_EQ(Show(read->String(c)), Show(reference.description.String(c))) << type << " " << info.name;
      EXPECT_EQ(read->Number(c), reference.description.Number(c)) << type << " " << info.name;
      EXPECT_EQ(read->Flag(c), reference.description.Flag(c)) << type << " " << info.name;
    }
    for (const Reference::Filled& f : reference.filled) {
      // Expands the string that ParseEntry read, not the reference's copy, so the parsing and the
      // filling in are checked together.
      EXPECT_EQ(Show(terminfo::Expand(read->String(f.capability), f.a, f.b)), Show(f.bytes))
          << type << " " << NameOf(f.capability) << "(" << f.a << ", " << f.b << ")";
      ++filled;
    }
  }
  EXPECT_GT(filled, 100u) << "too few parameterised capabilities compared";
}

// Environment variables set for one test and put back after it.
class ScopedVariables {
 public:
  // Saves the old value of a variable before changing it. A null value unsets the variable instead
  // of setting it.
  ScopedVariables(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* before = std::getenv(name);
      // The old value is copied into a string because a later setenv may invalidate getenv's
      // pointer. The flag tells a variable that was set but empty from one that was not set at
      // all.
      saved_.push_back({name, before != nullptr, before != nullptr ? before : ""});
      if (value != nullptr) {
        ::setenv(name, value, 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  ~ScopedVariables() {
    for (const Saved& s : saved_) {
      if (s.had) {
        ::setenv(s.name, s.value.c_str(), 1);
      } else {
        ::unsetenv(s.name);
      }
    }
  }
  // A copy would put the old values back a second time, at the end of its own life.
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

 private:
  struct Saved {
    // Only the pointer is kept, so the name must outlive this object; the callers pass string
    // literals.
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// Compiles source with tic into folder, made first (tic -x: extended
// capabilities kept).
void Compile(const std::string& folder, const std::string& source) {
  testing::TempDir scratch;
  testing::WriteBytes(scratch / "entry.src", source);
  // mkdir -p makes the parents as well, which a target such as home/.terminfo needs. The paths
  // stand in single quotes for the shell.
  const std::string command = "mkdir -p '" + folder + "' && tic -x -o '" + folder + "' '" + (scratch / "entry.src") +
                              "' 2>/dev/null";
  // A failed ASSERT returns from this function only, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to end their own test as well.
  ASSERT_EQ(std::system(command.c_str()), 0) << source;
  // The entry's primary name is what stands before the first bar: "selfdoc-small|a test terminal"
  // gives "selfdoc-small".
  const std::string name = source.substr(0, source.find('|'));
  ASSERT_TRUE(FindEntry(name, {folder})) << "tic wrote no " << name << " in " << folder;
}

// A small entry whose lines number tells which copy was read.
std::string Fixture(const std::string& name, int lines) {
  // Covers the kinds the parser has to tell apart: numbers, plain and parameterised strings, a
  // flag (bce), and XM, which is an extended capability and survives only because Compile runs tic
  // with -x.
  return name + "|a test terminal,\n\tcols#80, lines#" + std::to_string(lines) +
         ", colors#8,\n\tclear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH, setaf=\\E[3%p1%dm, XM=\\E[?1000%?%p1%{1}%=%th%el%;,\n"
         "\tbce,\n";
}

TEST(CompiledEntry, ReadsTheLegacyAndThe32BitNumberFormats) {
  if (!Have("tic")) GTEST_SKIP() << "tic is not installed";
  testing::TempDir folder;
  ASSERT_NO_FATAL_FAILURE(Compile(folder.path(), Fixture("selfdoc-small", 30)));
  // More colours than 16 bits hold make tic write the 32-bit format.
  ASSERT_NO_FATAL_FAILURE(Compile(folder.path(), "selfdoc-direct|a direct-colour terminal,\n\tcols#132, lines#50, "
                                                 "colors#0x1000000, pairs#0x10000,\n\tcup=\\E[%i%p1%d;%p2%dH,\n"));
  const auto small = FindEntry("selfdoc-small", {folder.path()});
  const auto direct = FindEntry("selfdoc-direct", {folder.path()});
  ASSERT_TRUE(small && direct);
  ASSERT_GE(small->size(), 2u);
  ASSERT_GE(direct->size(), 2u);
  // The first two bytes are the magic number, low byte first: 0x1A 0x01 is octal 0432, and 0x1E
  // 0x02 is octal 01036.
  EXPECT_EQ((*small)[0] | ((*small)[1] << 8), 0432) << "the legacy format";
  EXPECT_EQ((*direct)[0] | ((*direct)[1] << 8), 01036) << "the 32-bit format";

  const auto smallRead = ParseEntry(*small, "selfdoc-small");
  ASSERT_TRUE(smallRead);
  EXPECT_EQ(smallRead->type, "selfdoc-small");
  EXPECT_EQ(smallRead->Number(Capability::kLines), 30);
  EXPECT_EQ(smallRead->Number(Capability::kColors), 8);
  EXPECT_TRUE(smallRead->Flag(Capability::kBce));
  EXPECT_EQ(smallRead->String(Capability::kClear), "\033[H\033[2J");
  EXPECT_EQ(smallRead->String(Capability::kXM), "\033[?1000%?%p1%{1}%=%th%el%;") << "an extended capability";
  // XM compares its parameter with 1 and ends in "h" when they are equal, otherwise in "l"; 1
  // therefore gives the switching-on form.
  EXPECT_EQ(terminfo::Expand(smallRead->String(Capability::kXM), 1), "\033[?1000h");
  EXPECT_EQ(smallRead->String(Capability::kRev), "") << "one the entry lacks";

  const auto directRead = ParseEntry(*direct, "selfdoc-direct");
  ASSERT_TRUE(directRead);
  // 0x1000000 is 16777216, far over the 32767 a signed 16-bit number can hold, so a reader that
  // took two bytes a number would fail here.
  EXPECT_EQ(directRead->Number(Capability::kColors), 0x1000000);
  EXPECT_EQ(directRead->Number(Capability::kCols), 132);
  EXPECT_EQ(directRead->Number(Capability::kLines), 50);
  // The %i in cup adds one to both parameters, so the zero-based row 4 and column 9 come out as 5
  // and 10.
  EXPECT_EQ(terminfo::Expand(directRead->String(Capability::kCup), 4, 9), "\033[5;10H");
}

// The gn (generic) and hc (hard copy) flags make an entry unusable for a full screen. FindEntry
// still returns the bytes; the refusal is ParseEntry's.
TEST(CompiledEntry, RefusesGenericAndHardCopyTerminals) {
  if (!Have("tic")) GTEST_SKIP() << "tic is not installed";
  testing::TempDir folder;
  ASSERT_NO_FATAL_FAILURE(Compile(folder.path(), "selfdoc-generic|generic,\n\tgn, cols#80,\n"));
  ASSERT_NO_FATAL_FAILURE(Compile(folder.path(), "selfdoc-paper|hard copy,\n\thc, cols#80,\n"));
  for (const char* type : {"selfdoc-generic", "selfdoc-paper"}) {
    const auto bytes = FindEntry(type, {folder.path()});
    ASSERT_TRUE(bytes) << type;
    EXPECT_FALSE(ParseEntry(*bytes, type)) << type;
  }
}

TEST(CompiledEntry, NeverReadsPastADamagedEntry) {
  const auto bytes = FindEntry("xterm-256color", EntryFolders());
  if (!bytes) GTEST_SKIP() << "no xterm-256color entry here";
  const auto whole = ParseEntry(*bytes, "xterm-256color");
  ASSERT_TRUE(whole);
  std::size_t sound = 0;
  // Cut short at every length: refused, or read as far as the cut allows
  // (the extended part cut off whole leaves a sound entry).
  for (std::size_t size = 0; size < bytes->size(); ++size) {
    // The span ends exactly at the cut, so a read beyond it leaves the range the parser was given.
    if (ParseEntry(std::span(bytes->data(), size), "cut")) ++sound;
  }
  EXPECT_LT(sound, bytes->size() / 2) << "most cuts leave no sound entry";
  // Every count and offset of the header made huge or negative.
  for (std::size_t at = 2; at < 12; at += 2) {
    // Both bytes of a header field get the same value, which gives 0, 32639 (0x7F7F), -32640
    // (0x8080) and -1 (0xFFFF) as signed 16-bit numbers. The loop starts at 2 to leave the magic
    // number whole; otherwise the entry would be turned away before its counts were looked at.
    for (const unsigned char value : std::initializer_list<unsigned char>{0x00, 0x7F, 0x80, 0xFF}) {
      std::vector<unsigned char> damaged = *bytes;
      damaged[at] = value;
      damaged[at + 1] = value;
      ParseEntry(damaged, "damaged");  // must not read out of bounds (the sanitizers' build)
    }
  }
  std::vector<unsigned char> wrongMagic = *bytes;
  // Flipping the lowest bit turns 0x1A into 0x1B or 0x1E into 0x1F, and neither begins a known
  // format.
  wrongMagic[0] ^= 1;
  EXPECT_FALSE(ParseEntry(wrongMagic, "x"));
}

TEST(CompiledEntry, NamesThatLeaveTheFolderAreNotLookedUp) {
  if (!Have("tic")) GTEST_SKIP() << "tic is not installed";
  testing::TempDir folder;
  ASSERT_NO_FATAL_FAILURE(Compile(folder.path(), Fixture("selfdoc-small", 30)));
  // Shows first that the entry can be found by its plain name, so the refusals below come from the
  // names and not from an absent file.
  ASSERT_TRUE(FindEntry("selfdoc-small", {folder.path()}));
  // "s/../s/selfdoc-small" would reach the same file through a path.
  for (const char* type : {"", ".", "..", "../s/selfdoc-small", "s/../s/selfdoc-small", "/selfdoc-small"}) {
    // From the subfolder "s", the first letter "." and the name "../s/selfdoc-small" would join to
    // s/./../s/selfdoc-small, which is the real file. The second search starts from the folder
    // itself.
    EXPECT_FALSE(FindEntry(type, {folder.path() + "/s"})) << '"' << type << '"';
    EXPECT_FALSE(FindEntry(type, {folder.path()})) << '"' << type << '"';
  }
}

TEST(CompiledEntry, IsFoundUnderItsFirstLetterInHexadecimalToo) {
  if (!Have("tic")) GTEST_SKIP() << "tic is not installed";
  testing::TempDir folder;
  ASSERT_NO_FATAL_FAILURE(Compile(folder.path(), Fixture("selfdoc-small", 30)));
  // tic filed the entry under "s"; 0x73 is the code of that letter. After the rename only the
  // hexadecimal folder is left to find it in.
  ASSERT_EQ(std::rename((folder / "s").c_str(), (folder / "73").c_str()), 0);
  const auto bytes = FindEntry("selfdoc-small", {folder.path()});
  ASSERT_TRUE(bytes);
  EXPECT_EQ(ParseEntry(*bytes, "selfdoc-small")->Number(Capability::kLines), 30);
}

// Which of several copies of one entry is read: each folder holds one with
// its own number of lines.
struct SearchCase {
  const char* name;
  // Says which of the four folders get a copy, in the order their line numbers are given out: 11,
  // 12, 13 and 14.
  bool terminfo, home, dirsFirst, dirsSecond;
  // A leading "-" leaves TERMINFO_DIRS unset, which is not the same as setting it to an empty
  // list.
  const char* dirs;  // TERMINFO_DIRS, FIRST and SECOND standing for the folders
  int lines;         // the copy read; 0: none of the test's
};

class SearchOrder : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchOrder, FollowsNcurses) {
  if (!Have("tic")) GTEST_SKIP() << "tic is not installed";
  const SearchCase& c = GetParam();
  testing::TempDir base;
  const std::string terminfoFolder = base / "terminfo", home = base / "home", first = base / "first",
                    second = base / "second";
  const std::pair<bool, std::string> copies[] = {
      {c.terminfo, terminfoFolder}, {c.home, home + "/.terminfo"}, {c.dirsFirst, first}, {c.dirsSecond, second}};
  int lines = 11;
  for (const auto& [made, folder] : copies) {
    if (made) {
      ASSERT_NO_FATAL_FAILURE(Compile(folder, Fixture("selfdoc-order", lines)));
    }
    // Counts on even when no copy was made, so a number stays tied to its folder: 13 means the
    // first listed folder whether or not the two before it hold a copy.
    ++lines;
  }
  std::string dirs = c.dirs;
  // The folders' real paths are known only at run time, so the words in the case are replaced
  // here: "FIRST:SECOND" becomes the two temporary paths with the colon between them.
  for (const auto& [word, folder] : {std::pair{std::string("FIRST"), first}, {std::string("SECOND"), second}}) {
    if (const auto at = dirs.find(word); at != std::string::npos) dirs.replace(at, word.size(), folder);
  }
  // Has to stand before EntryFolders(), which builds its list from these variables. TERMINFO and
  // HOME are set even when their folders hold no copy, so those cases also show the search going
  // on past a folder without the entry.
  const ScopedVariables scope{{"TERMINFO", terminfoFolder.c_str()}, {"HOME", home.c_str()},
                              {"TERMINFO_DIRS", c.dirs[0] == '-' ? nullptr : dirs.c_str()}};
  const std::vector<std::string> folders = EntryFolders();
  const auto bytes = FindEntry("selfdoc-order", folders);
  EXPECT_EQ(bytes ? ParseEntry(*bytes, "selfdoc-order")->Number(Capability::kLines) : 0, c.lines);
  // The system's folders are searched, once each, whatever the variables say.
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo"}) {
    EXPECT_EQ(std::count(folders.begin(), folders.end(), system), 1) << system;
  }
  // A set drops duplicates, so equal sizes mean that no folder is in the list twice.
  EXPECT_EQ(std::set(folders.begin(), folders.end()).size(), folders.size()) << "a folder searched twice";
}

// The first four cases take away the leading copy one at a time, so the next folder in the order
// has to win: 11, 12, 13, 14. In NoListNoCopy both listed folders hold a copy, yet 0 is expected
// because no variable leads to them.
INSTANTIATE_TEST_SUITE_P(
    Folders, SearchOrder,
    ::testing::Values(SearchCase{"TerminfoFirst", true, true, true, true, "FIRST:SECOND", 11},
                      SearchCase{"HomeBeforeTheList", false, true, true, true, "FIRST:SECOND", 12},
                      SearchCase{"TheListInOrder", false, false, true, true, "FIRST:SECOND", 13},
                      SearchCase{"TheListsSecond", false, false, false, true, "FIRST:SECOND", 14},
                      SearchCase{"AnEmptyItemIsTheSystemsFolders", false, false, false, true, ":SECOND", 14},
                      SearchCase{"NoListNoCopy", false, false, true, true, "-", 0},
                      SearchCase{"NoFolderHasIt", false, false, false, false, "FIRST:SECOND", 0}),
    [](const ::testing::TestParamInfo<SearchCase>& param) { return param.param.name; });

}  // namespace
}  // namespace selfdoc
