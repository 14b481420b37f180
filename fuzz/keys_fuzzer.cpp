// Any sequence of keys, typed text included, through the whole viewer on the
// scripted backend: start-up, the entry menu, the help and information
// screens, find and repeat, and every command the frame binds (the output
// questions, send to file and printing come in through RunViewer as they are
// bound there). It must never crash or hang, never draw outside the 80 x
// screenRows grid, and never write a file but the scratch names it was given.
//
// Input: a flags byte (bit 0 packed, bit 1 sections with menu entries, bit 2 a
// HELP.DOC, bit 3 a monochrome display, bit 4 output of the marked block only,
// bit 5 information lines, bit 6 a menu picture), the left margin, the hidden
// character, a count of generated lines (times 8, each with a word to find in
// some), a dictionary count byte and that many entries (code, length,
// characters), a byte count and that many bytes of lines (separated by
// carriage returns), then the keys: 0xFF n a resize to 25 + n % 36 rows,
// 0xFE n the extended key with scan code n, 0xFD a pause (no key waiting
// until the next wait), 0xFC Ctrl-Break, any other byte the ordinary key.
// The run is bounded: at most kMaxEvents events, and the scripted clock lets
// no time pass.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/block_writer.h"
#include "frame/entry_sequence.h"
#include "frame/run_viewer.h"
#include "fuzz_input.h"
#include "support/scripted_backend.h"

namespace {

using selfdoc::fuzz::Check;

constexpr std::size_t kMaxEvents = 4000;
// The screens the viewer is made for have 25 rows or more; the entry menu and
// the help screen are laid out for them.
constexpr int kMinRows = 25;
constexpr std::string_view kScratch = "/scratch";
constexpr std::string_view kPrinterFile = "/scratch/printer.out";
constexpr std::string_view kHelpFile = "/HELP.DOC";

void BuildDocument(selfdoc::fuzz::Reader& in, selfdoc::BlockWriter& writer, std::uint8_t flags) {
  writer.setTitle("Keys");
  writer.setPacked(flags & 1);
  writer.setLeftMargin(static_cast<std::uint8_t>(in.Next() % 81));
  writer.setHiddenChar(in.Next());
  writer.setOutputPermission((flags & 16) ? 3 : 2);
  writer.setMaxMarkedLines(5);
  const int generated = in.Next() * 8;
  const int entries = in.Next() % 16;
  for (int i = 0; i < entries; ++i) {
    const auto code = static_cast<std::uint8_t>(selfdoc::line_format::kFirstDictionaryCode + in.Next() % 128);
    std::string text;
    for (int length = in.Next() % 7; length > 0; --length) text.push_back(static_cast<char>(in.Next()));
    Check(writer.setDictionaryEntry(code, text) == selfdoc::WriteResult::kOk);
  }
  std::vector<std::string> lines(1);
  for (int count = in.Next(); count > 0 && !in.Done(); --count) {
    const std::uint8_t b = in.Next();
    if (b == selfdoc::line_format::kCarriageReturn) {
      lines.emplace_back();
    } else {
      lines.back().push_back(static_cast<char>(b));
    }
  }
  for (int i = 1; i <= generated; ++i) {
    lines.push_back("Line " + std::to_string(i) + (i % 37 == 0 ? " needle" : "") + (i % 5 == 0 ? "\tand\x06 more" : ""));
  }
  for (const std::string& line : lines) {
    if (writer.addLine(line) != selfdoc::WriteResult::kOk) break;
  }
  if (flags & 2) {
    const int step = writer.lineCount() / 4 + 1;
    for (int i = 0; i < 4 && 1 + i * step <= writer.lineCount(); ++i) {
      writer.addSection(static_cast<std::uint16_t>(1 + i * step));
      writer.addMenuEntry("Part " + std::to_string(i + 1));
    }
  }
  if (flags & 32) {
    writer.addInfoLine("About these keys");
    writer.addInfoLine("");
  }
  if (flags & 64) {
    writer.setMenuScreenFlag(1);
    writer.addMenuScreenLine("\x1b\x4e\xb0\x50");
  }
}

void QueueKeys(selfdoc::fuzz::Reader& in, selfdoc::ScriptedKeys& keys) {
  for (std::size_t events = 0; events < kMaxEvents && !in.Done(); ++events) {
    const std::uint8_t b = in.Next();
    switch (b) {
      case 0xFF:
        keys.PushResize(kMinRows + in.Next() % 36);
        break;
      case 0xFE:
        keys.PushExtended(in.Next());
        break;
      case 0xFD:
        keys.PushPause();
        break;
      case 0xFC:
        keys.PushBreak();
        break;
      default:
        // Without "/" every name typed at a file prompt lies in the scratch
        // directory (the current one), so any write outside it is a fault.
        keys.PushKey(b == '/' ? std::uint8_t{'_'} : b);
    }
  }
}

// What the run may write: the scratch directory's files and nothing else.
bool Allowed(const std::string& path) {
  return path.size() > kScratch.size() && path.starts_with(kScratch) && path[kScratch.size()] == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  selfdoc::fuzz::Reader in{data, size};
  const std::uint8_t flags = in.Next();
  selfdoc::BlockWriter writer;
  BuildDocument(in, writer, flags);
  selfdoc::LoadResult loaded = selfdoc::Document::Load(std::move(writer).Take());
  Check(loaded.document.has_value());

  selfdoc::ScriptedServices scripted;
  scripted.display.SetShowsColour(!(flags & 8));
  scripted.files.AddDirectory(kScratch);
  scripted.files.currentDirectory = std::string(kScratch);
  if (flags & 4) scripted.files.AddFile(kHelpFile, "Help\r\n\tfor the keys\r\n\x1a");
  scripted.files.AddFile("/scratch/old.txt", "old text\r\n");
  scripted.environment.variables["PATH"] = "/";
  scripted.environment.variables["SELFDOC_PRINTER"] = std::string(kPrinterFile);
  QueueKeys(in, scripted.keys);
  const std::map<std::string, selfdoc::MemoryFileSystem::File, std::less<>> before = scripted.files.files;

  // The grid is checked however the run ends: by Q, by the end of the keys,
  // or by the program ending itself.
  const auto checkGrid = [](const selfdoc::Screen& screen) { Check(screen.grid.droppedWrites() == 0); };
  selfdoc::EntryOptions options;
  options.runViewer = [&](selfdoc::Services& services, selfdoc::Screen& screen, selfdoc::Document& document,
                          const selfdoc::SwapHooks& hooks) {
    try {
      selfdoc::RunViewer(services, screen, document, hooks);
    } catch (...) {
      checkGrid(screen);
      throw;
    }
    checkGrid(screen);
  };
  scripted.Run([&] { selfdoc::RunEntrySequence(scripted.services(), *loaded.document, options); });

  for (const auto& [path, file] : scripted.files.files) {
    if (Allowed(path)) continue;
    const auto was = before.find(path);
    Check(was != before.end() && was->second.content == file.content);
  }
  for (const auto& [path, file] : before) Check(Allowed(path) || scripted.files.files.contains(path));
  return 0;
}
