/*
 * Turns a terminal's name into a file's bytes and those bytes into a TerminalDescription.
 * EntryFolders lists where to look, FindEntry returns the bytes of the first file it can read
 * there, and ParseEntry decodes them; a caller runs them in that order. ParseEntry computes where
 * every array of the entry lies from the counts in its header, and checks once that the last one
 * ends within the bytes before any element is read. ValueAt then looks capabilities up by place,
 * in the standard section or in the extended one that ReadExtended lays out, and Add stores those
 * that are present.
 */
#include "platform/host/terminfo_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/host/capability_padding.h"
#include "platform/host/terminfo_names.h"

namespace selfdoc::terminfo {
namespace {

// Both are compared with the first two bytes read low byte first: 0432 is 0x011A, so such a file
// begins 1A 01, and 01036 is 0x021E, so it begins 1E 02.
constexpr int kLegacyMagic = 0432;   // 16-bit numbers
constexpr int kWideMagic = 01036;    // 32-bit numbers
// Larger than any entry tic writes (32 KB for the 32-bit format).
constexpr std::size_t kMaxEntrySize = 65536;
constexpr int kGenericFlag = StandardOrdinal(CapabilityKind::kFlag, "gn");
constexpr int kHardCopyFlag = StandardOrdinal(CapabilityKind::kFlag, "hc");

// Each capability's place in its standard list; -1 for an extended one.
// Worked out one constant at a time, each within a compiler's limit of steps.
#define SELFDOC_CAPABILITY(id, name, kind) \
  constexpr std::int16_t id##Ordinal = static_cast<std::int16_t>(StandardOrdinal(CapabilityKind::kind, name));
#include "platform/terminal_capability_list.h"
#undef SELFDOC_CAPABILITY
// ParseEntry indexes this array by the Capability's numeric value, so its order must stay that of
// the enumeration.
constexpr std::array kOrdinals = {
#define SELFDOC_CAPABILITY(id, name, kind) id##Ordinal,
#include "platform/terminal_capability_list.h"
#undef SELFDOC_CAPABILITY
};

// A bounds-checked reader of the entry's little-endian fields.
class EntryReader {
 public:
  explicit EntryReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  // Subtracts instead of testing at + size, which could wrap round for a large size and pass. The
  // field readers below do no check of their own: the caller must have established the range with
  // Has.
  bool Has(std::size_t at, std::size_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
  // The sign matters: FF FF reads as -1, and negative counts, offsets and numbers are how the
  // callers recognise absent or unusable values.
  int Short(std::size_t at) const {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8)));
  }
  int Long(std::size_t at) const {
    const std::uint32_t value = static_cast<std::uint32_t>(bytes_[at]) | (static_cast<std::uint32_t>(bytes_[at + 1]) << 8) |
                                (static_cast<std::uint32_t>(bytes_[at + 2]) << 16) |
                                (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
    return static_cast<std::int32_t>(value);
  }
  unsigned char Byte(std::size_t at) const { return bytes_[at]; }
  // The NUL-ended string at offset of a table of size bytes at table;
  // nullopt when it runs past the table.
  std::optional<std::string_view> String(std::size_t table, std::size_t size, int offset) const {
    // An absent string has a negative offset, so it ends here too and looks the same to the caller
    // as an offset outside the table.
    if (offset < 0 || static_cast<std::size_t>(offset) >= size) return std::nullopt;
    const auto* start = reinterpret_cast<const char*>(bytes_.data() + table + static_cast<std::size_t>(offset));
    const std::string_view rest(start, size - static_cast<std::size_t>(offset));
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    return rest.substr(0, end);
  }

 private:
  std::span<const unsigned char> bytes_;
};

// One section of capabilities: flags, numbers and string offsets, and the
// string table they point into.
struct Section {
  std::size_t flags = 0;
  int flagCount = 0;
  std::size_t numbers = 0;
  int numberCount = 0;
  std::size_t offsets = 0;
  int stringCount = 0;
  std::size_t table = 0;
  std::size_t tableSize = 0;
};

// At most one member is set, the one for the kind asked for. The string is a view into the entry's
// bytes and must not outlive them.
struct Values {
  std::optional<bool> flag;  // set when the capability is present
  std::optional<int> number;
  std::optional<std::string_view> string;
};

// Reads the capability at place of kind in section; empty Values when absent.
Values ValueAt(const EntryReader& entry, const Section& section, std::size_t numberWidth, CapabilityKind kind,
               int place) {
  Values values;
  switch (kind) {
    case CapabilityKind::kFlag:
      // An entry may hold fewer capabilities than the standard list, so a place past the count
      // means absent, not an error. Only a byte of exactly 1 sets a flag; any other value counts
      // as absent.
      if (place < section.flagCount && entry.Byte(section.flags + static_cast<std::size_t>(place)) == 1) {
        values.flag = true;
      }
      break;
    case CapabilityKind::kNumber:
      if (place < section.numberCount) {
        const std::size_t at = section.numbers + static_cast<std::size_t>(place) * numberWidth;
        const int value = numberWidth == 4 ? entry.Long(at) : entry.Short(at);
        // Negative numbers mark a capability as absent or cancelled, so zero is the smallest value
        // kept.
        if (value >= 0) values.number = value;
      }
      break;
    case CapabilityKind::kString:
      if (place < section.stringCount) {
        const int offset = entry.Short(section.offsets + static_cast<std::size_t>(place) * 2);
        values.string = entry.String(section.table, section.tableSize, offset);
      }
      break;
  }
  return values;
}

// An empty Values leaves the description untouched, so absence shows as a missing key, never as a
// default value.
void Add(TerminalDescription& description, Capability capability, CapabilityKind kind, const Values& values) {
  switch (kind) {
    case CapabilityKind::kFlag:
      if (values.flag) description.flags.insert(capability);
      break;
    case CapabilityKind::kNumber:
      if (values.number) description.numbers.emplace(capability, *values.number);
      break;
    case CapabilityKind::kString:
      if (values.string) description.strings.emplace(capability, WithoutPadding(*values.string));
      break;
  }
}

// An extended capability's name, and its kind and place in its list.
struct ExtendedName {
  std::string_view name;
  CapabilityKind kind;
  int place;
};

// Numbers and the extended header start at an even offset from the start of the entry, with a
// filler byte where needed: 111 becomes 112, and 112 stays.
std::size_t Even(std::size_t at) { return at + (at % 2); }

// The extended section at header, where the entry has one (tic -x): five
// counts, then flags, numbers, the strings' offsets and the names' offsets,
// and one table of the strings and then the names. false when it is there
// but not sound.
bool ReadExtended(const EntryReader& entry, std::size_t header, std::size_t numberWidth, Section& extended,
                  std::vector<ExtendedName>& extendedNames) {
  // Fewer than ten bytes left cannot hold the five counts, so the entry is taken to have no
  // extended section: the result is true, with every count still 0 and no names.
  if (!entry.Has(header, 10)) return true;
  extended.flagCount = entry.Short(header);
  extended.numberCount = entry.Short(header + 2);
  extended.stringCount = entry.Short(header + 4);
  const int tableItems = entry.Short(header + 6);
  const int tableSize = entry.Short(header + 8);
  if (extended.flagCount < 0 || extended.numberCount < 0 || extended.stringCount < 0 || tableItems < 0 ||
      tableSize < 0) {
    return false;
  }
  // Each extended capability has one name, listed in the order flags, numbers, strings; the number
  // of name offsets follows from that.
  const int names = extended.flagCount + extended.numberCount + extended.stringCount;
  extended.flags = header + 10;
  // With header 100, one flag, one 16-bit number and two strings: flags at 110, numbers at 112,
  // string offsets at 114, name offsets at 118, and the table at 126 after four names.
  extended.numbers = Even(extended.flags + static_cast<std::size_t>(extended.flagCount));
  extended.offsets = extended.numbers + static_cast<std::size_t>(extended.numberCount) * numberWidth;
  const std::size_t nameOffsets = extended.offsets + static_cast<std::size_t>(extended.stringCount) * 2;
  extended.table = nameOffsets + static_cast<std::size_t>(names) * 2;
  extended.tableSize = static_cast<std::size_t>(tableSize);
  // The table comes last, so this one check also covers the arrays before it and allows the
  // unchecked reads below.
  if (!entry.Has(extended.table, extended.tableSize)) return false;
  // The names follow the strings present, each offset counted from the
  // first of them.
  std::size_t namesStart = 0;
  // Strings "ab" and "xyz" take 3 and 4 bytes with their NULs, so the names start 7 bytes into the
  // table. Absent strings take no room and add nothing.
  for (int i = 0; i < extended.stringCount; ++i) {
    const int offset = entry.Short(extended.offsets + static_cast<std::size_t>(i) * 2);
    if (const auto text = entry.String(extended.table, extended.tableSize, offset)) namesStart += text->size() + 1;
  }
  // Without this, the subtraction in the next loop would wrap round to a huge size and the name
  // lookups would leave the table.
  if (namesStart > extended.tableSize) return false;
  for (int i = 0; i < names; ++i) {
    const int offset = entry.Short(nameOffsets + static_cast<std::size_t>(i) * 2);
    const auto name = entry.String(extended.table + namesStart, extended.tableSize - namesStart, offset);
    // An unreadable name drops only its own capability; i still advances, so the places of the
    // later ones stay right.
    if (!name) continue;
    if (i < extended.flagCount) {
      extendedNames.push_back({*name, CapabilityKind::kFlag, i});
    } else if (i < extended.flagCount + extended.numberCount) {
      // Places count from the start of each kind's own list: with two flags and one number, i = 2
      // is number 0 and i = 3 is string 0.
      extendedNames.push_back({*name, CapabilityKind::kNumber, i - extended.flagCount});
    } else {
      extendedNames.push_back({*name, CapabilityKind::kString, i - extended.flagCount - extended.numberCount});
    }
  }
  return true;
}

}  // namespace

std::optional<TerminalDescription> ParseEntry(std::span<const unsigned char> bytes, std::string_view type) {
  const EntryReader entry(bytes);
  // The header is six 16-bit fields, hence 12 bytes: the magic number, the size of the names,
  // three counts and the size of the string table.
  if (bytes.size() > kMaxEntrySize || !entry.Has(0, 12)) return std::nullopt;
  const int magic = entry.Short(0);
  if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
  const std::size_t numberWidth = magic == kWideMagic ? 4 : 2;
  const int nameSize = entry.Short(2);
  Section standard;
  standard.flagCount = entry.Short(4);
  standard.numberCount = entry.Short(6);
  standard.stringCount = entry.Short(8);
  const int tableSize = entry.Short(10);
  if (nameSize < 0 || standard.flagCount < 0 || standard.numberCount < 0 || standard.stringCount < 0 ||
      tableSize < 0) {
    return std::nullopt;
  }
  standard.flags = 12 + static_cast<std::size_t>(nameSize);
  standard.numbers = Even(standard.flags + static_cast<std::size_t>(standard.flagCount));
  standard.offsets = standard.numbers + static_cast<std::size_t>(standard.numberCount) * numberWidth;
  standard.table = standard.offsets + static_cast<std::size_t>(standard.stringCount) * 2;
  standard.tableSize = static_cast<std::size_t>(tableSize);
  // As in the extended section, the table is the last part, so this check vouches for the flags,
  // numbers and offsets that ValueAt reads.
  if (!entry.Has(standard.table, standard.tableSize)) return std::nullopt;

  Section extended;
  std::vector<ExtendedName> extendedNames;
  if (!ReadExtended(entry, Even(standard.table + standard.tableSize), numberWidth, extended, extendedNames)) {
    return std::nullopt;
  }

  for (const int flag : {kGenericFlag, kHardCopyFlag}) {
    if (ValueAt(entry, standard, numberWidth, CapabilityKind::kFlag, flag).flag) return std::nullopt;
  }
  TerminalDescription description;
  description.type = type;
  for (const CapabilityInfo& info : Capabilities()) {
    const int ordinal = kOrdinals[static_cast<std::size_t>(info.capability)];
    if (ordinal >= 0) {
      Add(description, info.capability, info.kind, ValueAt(entry, standard, numberWidth, info.kind, ordinal));
      continue;
    }
    for (const ExtendedName& name : extendedNames) {
      // The kind must match as well as the name, because a place means something only in the list
      // of its own kind. The first match wins.
      if (name.kind == info.kind && name.name == info.name) {
        Add(description, info.capability, info.kind, ValueAt(entry, extended, numberWidth, info.kind, name.place));
        break;
      }
    }
  }
  return description;
}

std::vector<std::string> EntryFolders() {
  static constexpr const char* kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                                   "/usr/lib/terminfo"};
  std::vector<std::string> folders;
  // Keeps the first occurrence of a folder, so a repeat neither changes the search order nor
  // causes a second look. An empty name is dropped, as it would turn into a path from the root.
  const auto add = [&folders](std::string folder) {
    if (folder.empty()) return;
    for (const std::string& known : folders) {
      if (known == folder) return;
    }
    folders.push_back(std::move(folder));
  };
  const auto addSystem = [&add] {
    for (const char* folder : kSystemFolders) add(folder);
  };
  const bool trusted = ::getuid() == ::geteuid() && ::getgid() == ::getegid();
  if (trusted) {
    if (const char* terminfo = std::getenv("TERMINFO")) add(terminfo);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
      add(std::string(home) + "/.terminfo");
    }
    if (const char* list = std::getenv("TERMINFO_DIRS")) {
      const std::string_view dirs(list);
      // The bound is <= so that an empty last item is seen: "/a:" gives "/a" and then, at position
      // 3, an empty item. An empty variable likewise counts as one empty item.
      for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string_view item = dirs.substr(at, end - at);
        if (item.empty()) {
          addSystem();
        } else {
          add(std::string(item));
        }
        at = end + 1;
      }
    }
  }
  addSystem();
  return folders;
}

namespace {

std::optional<std::vector<unsigned char>> ReadSmallFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // One byte more than the limit, so that a file that is too large shows itself by filling the
  // buffer, without being read to its end.
  std::vector<unsigned char> bytes(kMaxEntrySize + 1);
  std::size_t used = 0;
  for (;;) {
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
    if (used == bytes.size()) break;
  }
  ::close(fd);
  // Opening a directory can succeed while reading it fails, which leaves used at 0; it is then
  // passed over like an empty file.
  if (used == 0 || used > kMaxEntrySize) return std::nullopt;
  bytes.resize(used);
  return bytes;
}

}  // namespace

std::optional<std::vector<unsigned char>> FindEntry(std::string_view type, const std::vector<std::string>& folders) {
  // The first test also protects type.front() below, which needs at least one character.
  if (type.empty() || type == "." || type == ".." || type.find('/') != std::string_view::npos) return std::nullopt;
  char hex[3];
  // The cast keeps a byte of 80h or more from being sign-extended: E9h gives "e9", where a
  // negative char would print as "ffffffe9" and be cut to "ff".
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(type.front()));
  for (const std::string& folder : folders) {
    // Both spellings are tried in one folder before the next, so the order of folders outweighs
    // the form of the subfolder. The search stops at the first readable file, whether or not
    // ParseEntry will accept it.
    for (const std::string_view letter : {std::string_view(type.data(), 1), std::string_view(hex, 2)}) {
      std::string path = folder;
      path += '/';
      path += letter;
      path += '/';
      path += type;
      if (auto bytes = ReadSmallFile(path)) return bytes;
    }
  }
  return std::nullopt;
}

}  // namespace selfdoc::terminfo
